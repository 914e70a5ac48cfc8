/*
 * Applies a blast to what lies around a point, and takes explosive objects from damage to
 * detonation. ApplyDamage wears the hit points down, Detonate sets a latch and starts the routine,
 * and the routine shows the burst, calls Explode and puts the object out of play. Explode in turn
 * damages other explosives and sets off mines, so blasts chain. The detonated_ latch keeps two
 * barrels in range of each other from going off again and again.
 */
#include "kits/first_person/ExplosiveObject.h"

#include <algorithm>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Renderer.h"
#include "kits/first_person/BreakableObject.h"
#include "kits/first_person/CharacterDamage.h"
#include "kits/first_person/FirstPersonPlayer.h"
#include "kits/first_person/MineExplosion.h"
#include "kits/first_person/ShotEffects.h"
#include "kits/third_person/HealthBase.h"

namespace kit {

namespace {

// 1 at the centre, 0 at the edge and beyond.
float Falloff(const Blast& b, const glm::vec3& at) {
    if (b.radius <= 0.0f) return 0.0f;
    const float d = glm::length(at - b.position);
    // The falloff is linear: at 3.5 units from a blast of radius 7 it is 0.5, so 200 damage lands
    // as 100.
    return d >= b.radius ? 0.0f : 1.0f - d / b.radius;
}

}  // namespace

void Explode(engine::World& world, const Blast& blast, const engine::GameObject* source,
             bool showBurst) {
    if (ShotEffects* fx = showBurst ? FindShotEffects(world) : nullptr)
        fx->ExplosionEffect(blast.position);
    // Matches components on the source object itself, not on its children. A null source excludes
    // nothing.
    auto skip = [source](const engine::Component& c) {
        return source && &c.gameObject() == source;
    };

    std::vector<CharacterDamage*> characters;
    world.FindObjectsOfType(characters);
    for (CharacterDamage* c : characters) {
        // Distance is measured to the object's origin, with no test for cover in between.
        const float k = Falloff(blast, c->transform().position());
        if (k <= 0.0f || skip(*c)) continue;
        DamageInfo info;
        info.amount = blast.damage * k;
        // Not normalised: its length is the distance from the centre.
        info.direction = c->transform().position() - blast.position;
        info.attackerPosition = blast.position;
        info.attacker = blast.attacker;
        info.isPlayer = blast.byPlayer;
        info.isExplosion = true;
        c->ApplyDamage(info);
    }
    std::vector<FirstPersonPlayer*> players;
    world.FindObjectsOfType(players);
    for (FirstPersonPlayer* p : players) {
        const float k = Falloff(blast, p->transform().position());
        if (k > 0.0f) p->ApplyDamage(blast.damage * k, blast.attacker, false);
    }
    std::vector<BreakableObject*> breakables;
    world.FindObjectsOfType(breakables);
    for (BreakableObject* b : breakables) {
        const float k = Falloff(blast, b->transform().position());
        if (k > 0.0f && !skip(*b)) b->ApplyDamage(blast.damage * k);
    }
    std::vector<engine::Rigidbody*> bodies;
    world.FindObjectsOfType(bodies);
    for (engine::Rigidbody* body : bodies) {
        const glm::vec3 at = body->transform().position();
        const float k = Falloff(blast, at);
        if (k <= 0.0f || body->isKinematic || skip(*body)) continue;
        const glm::vec3 away = at - blast.position;
        // A body at the very centre has no direction to be pushed in, and normalising a zero
        // vector would put NaN into the force.
        if (glm::dot(away, away) > 1e-8f) body->AddForce(glm::normalize(away) * blast.force * k);
    }
    // Chains last, so each blast has dealt its own damage first.
    std::vector<ExplosiveObject*> explosives;
    world.FindObjectsOfType(explosives);
    for (ExplosiveObject* e : explosives) {
        const float k = Falloff(blast, e->transform().position());
        // An explosive can survive this: 6 units from a blast of 200 and radius 7 it takes about
        // 28.6, which leaves 1.4 of the default 30 hit points.
        if (k > 0.0f && !skip(*e)) e->ApplyDamage(blast.damage * k);
    }
    std::vector<MineExplosion*> mines;
    world.FindObjectsOfType(mines);
    for (MineExplosion* m : mines) {
        const float k = Falloff(blast, m->transform().position());
        // A mine is told to detonate at any falloff above zero instead of taking scaled damage.
        if (k > 0.0f && !skip(*m)) m->Detonate();
    }
}

void ExplosiveObject::Awake() {
    if (!mesh) mesh = GetComponent<engine::Renderer>();
    // The pool's maximum is taken from the starting hit points, and FollowHitPoints later clamps
    // to it.
    if (HealthBase* h = health.get()) h->MaxHealth = h->Health = std::max(hitPoints, 0.0f);
}

void ExplosiveObject::FollowHitPoints() {
    HealthBase* h = health.get();
    if (!h || h->_isDead) return;
    h->Health = std::clamp(hitPoints, 0.0f, h->MaxHealth);
    h->NotifyChanged();
}

void ExplosiveObject::ApplyDamage(float amount) {
    if (detonated_ || amount <= 0.0f) return;
    hitPoints -= amount;
    if (hitPoints <= 0.0f)
        Detonate();
    else
        FollowHitPoints();
}

void ExplosiveObject::Detonate() {
    if (detonated_) return;
    // Set before the routine starts, so damage that arrives during damageDelay cannot start a
    // second detonation.
    detonated_ = true;
    hitPoints = 0.0f;
    // The pool is marked dead before damageDelay runs, not when the blast goes off.
    if (HealthBase* h = health.get()) h->MarkDead();
    StartRoutine(Detonation());
}

engine::Routine ExplosiveObject::Detonation() {
    if (damageDelay > 0.0f) co_await engine::Wait(damageDelay);
    Burst();
    Blast();
    OnDetonate();
    AfterDetonation();
}

void ExplosiveObject::Burst() {
    if (ShotEffects* fx = FindShotEffects(world())) fx->ExplosionEffect(transform().position());
    if (engine::Renderer* r = mesh.get()) r->SetEnabled(false);
}

void ExplosiveObject::Blast() {
    const float scale = time().timeScale;
    // The pitch follows slow motion: at a time scale of 0.5 it is drawn from 0.375 to 0.5.
    if (explosionSnd)
        engine::AudioSource::PlayClipAtPoint(world(), explosionSnd, transform().position(), 1.0f,
                                             1.0f, world().random.Range(0.75f * scale, scale));
    // Qualified because plain Blast names the member function here. The attacker and byPlayer
    // fields keep their defaults, so the blast carries no credit for whoever set the object off.
    kit::Blast b;
    b.position = transform().position();
    b.radius = radius;
    b.damage = explosionDamage;
    b.force = explosionForce;
    // The burst showed already; the blast deals the damage.
    Explode(world(), b, &gameObject(), false);
}

void ExplosiveObject::AfterDetonation() {
    // A removeDelay of exactly 0 does not stop here; it goes on to the removal below.
    if (removeDelay < 0.0f) {
        gameObject().SetActive(false);
        return;
    }
    std::vector<engine::Collider*> colliders;
    gameObject().GetComponents(colliders);
    for (engine::Collider* c : colliders) c->SetEnabled(false);
    world().Destroy(&gameObject(), removeDelay);
}

}  // namespace kit

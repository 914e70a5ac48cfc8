#include "kits/first_person/ExplosiveObject.h"

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "kits/first_person/BreakableObject.h"
#include "kits/first_person/CharacterDamage.h"
#include "kits/first_person/FirstPersonPlayer.h"
#include "kits/first_person/MineExplosion.h"
#include "kits/first_person/ShotEffects.h"

namespace kit {

namespace {

// 1 at the centre, 0 at the edge and beyond.
float Falloff(const Blast& b, const glm::vec3& at) {
    if (b.radius <= 0.0f) return 0.0f;
    const float d = glm::length(at - b.position);
    return d >= b.radius ? 0.0f : 1.0f - d / b.radius;
}

}  // namespace

void Explode(engine::World& world, const Blast& blast, const engine::GameObject* source) {
    if (ShotEffects* fx = FindShotEffects(world)) fx->ExplosionEffect(blast.position);
    auto skip = [source](const engine::Component& c) {
        return source && &c.gameObject() == source;
    };

    std::vector<CharacterDamage*> characters;
    world.FindObjectsOfType(characters);
    for (CharacterDamage* c : characters) {
        const float k = Falloff(blast, c->transform().position());
        if (k <= 0.0f || skip(*c)) continue;
        DamageInfo info;
        info.amount = blast.damage * k;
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
        if (glm::dot(away, away) > 1e-8f) body->AddForce(glm::normalize(away) * blast.force * k);
    }
    // Chains last, so each blast has dealt its own damage first.
    std::vector<ExplosiveObject*> explosives;
    world.FindObjectsOfType(explosives);
    for (ExplosiveObject* e : explosives) {
        const float k = Falloff(blast, e->transform().position());
        if (k > 0.0f && !skip(*e)) e->ApplyDamage(blast.damage * k);
    }
    std::vector<MineExplosion*> mines;
    world.FindObjectsOfType(mines);
    for (MineExplosion* m : mines) {
        const float k = Falloff(blast, m->transform().position());
        if (k > 0.0f && !skip(*m)) m->Detonate();
    }
}

void ExplosiveObject::ApplyDamage(float amount) {
    if (detonated_ || amount <= 0.0f) return;
    hitPoints -= amount;
    if (hitPoints <= 0.0f) Detonate();
}

void ExplosiveObject::Detonate() {
    if (detonated_) return;
    detonated_ = true;
    hitPoints = 0.0f;
    Blast b;
    b.position = transform().position();
    b.radius = radius;
    b.damage = explosionDamage;
    b.force = explosionForce;
    Explode(world(), b, &gameObject());
    OnDetonate();
    gameObject().SetActive(false);
}

}  // namespace kit

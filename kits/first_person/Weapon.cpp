/*
 * Turns a trigger pull into a swing, a throw or a set of rays, and carries each hit to damage
 * receivers and effects. Fire checks the timers, spends a round and branches; Update later
 * finishes reloads and delayed blows. Shoot and MeleeBlow both find their hit with NearestShotHit
 * and pass it to HandleHit, which picks receivers by layer. HandleHit reads inMelee_ to choose the
 * damage, so the flag must be set before a blow lands.
 */
#include "kits/first_person/Weapon.h"

#include <cmath>

#include <fmt/format.h>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "kits/PhysicsLayers.h"
#include "kits/first_person/BodyPartDamage.h"
#include "kits/first_person/BreakableObject.h"
#include "kits/first_person/CharacterDamage.h"
#include "kits/first_person/DropOnHit.h"
#include "kits/first_person/ExplosiveObject.h"
#include "kits/first_person/FirstPersonPlayer.h"
#include "kits/first_person/Fuse.h"
#include "kits/first_person/MineExplosion.h"
#include "kits/first_person/ShotEffects.h"
#include "kits/first_person/WeaponList.h"
#include "kits/third_person/RayQueries.h"

namespace kit {

namespace {

// The nearest hit along the ray that is not part of the player, triggers
// included (a shot shows its burst on a trigger volume).
bool NearestShotHit(engine::World& world, const glm::vec3& origin, const glm::vec3& direction,
                    float maxDistance, engine::LayerMask mask, const engine::GameObject* skip,
                    engine::PhysicsHit& out) {
    struct Scratch {
        std::vector<engine::PhysicsHit> hits;
    };
    auto& hits = world.Service<Scratch>().hits;
    if (maxDistance <= 0.0f) return false;
    // Every hit is gathered, not just the first, because the nearest may belong to `skip` and the
    // one behind it is then the answer.
    engine::PhysicsSystem::Of(world).RaycastAll(origin, direction, maxDistance, mask, hits,
                                                engine::TriggerQuery::Collide);
    const engine::PhysicsHit* best = nullptr;
    for (const engine::PhysicsHit& h : hits) {
        if (!h.collider || BelongsTo(*h.collider, skip)) continue;
        if (!best || h.distance < best->distance) best = &h;
    }
    if (!best) return false;
    // `best` points into the shared hit buffer, which the next cast reuses, so the hit is copied
    // out.
    out = *best;
    return true;
}

}  // namespace

void Weapon::Awake() {
    audio_ = GetComponent<engine::AudioSource>();
    if (!list_) list_ = gameObject().GetComponentInParent<WeaponList>();
    if (thrownWeapon && !thrownObject.valid())
        log().Info(fmt::format("{}: nothing to throw on {}", weaponName, gameObject().Path()));
}

void Weapon::OnEnable() {
    // Drops a swing that was cut short when the weapon was switched off. reloadLeft_ is not
    // touched here, so a reload still pending goes on in Update.
    inMelee_ = false;
    meleeLeft_ = 0.0f;
}

engine::Transform* Weapon::AimTransform() const {
    if (aimTransform) return aimTransform.get();
    if (engine::Camera* cam = engine::Camera::main(world())) return &cam->transform();
    // The last resort, with neither an aim transform nor a main camera. The cast is needed because
    // this method is const while its callers get a mutable transform.
    return &const_cast<Weapon*>(this)->transform();
}

FirstPersonPlayer* Weapon::player() const {
    return list_ ? list_->player() : nullptr;
}

ShotEffects* Weapon::Effects() {
    // Without a list the world is asked on each call, and Shoot calls this once per ray.
    return list_ ? list_->Effects() : FindShotEffects(world());
}

float Weapon::WholeDamage() const {
    // Rounds down: 30.9 deals 30, and anything from 0 up to 1 deals 0.
    return std::floor(damage);
}

bool Weapon::ReadyToFire() const {
    return !reloading() && meleeLeft_ <= 0.0f && time().time >= nextFire_;
}

bool Weapon::Fire() {
    if (!ReadyToFire() || HoldsFire()) return false;
    if (!meleeWeapon && bulletsLeft <= 0) {
        // The dry click, once per pull at the gun's rate, then the reload.
        if (audio_ && emptySnd) audio_->PlayOneShot(emptySnd);
        nextFire_ = time().time + fireRate;
        Reload();
        return false;
    }
    nextFire_ = time().time + fireRate;
    ++shotsFired_;
    if (audio_ && fireSnd) audio_->PlayOneShot(fireSnd);
    if (meleeWeapon) {
        inMelee_ = true;
        if (meleeSwingDelay > 0.0f)
            meleeLeft_ = meleeSwingDelay;
        else
            MeleeBlow();
    } else if (thrownWeapon) {
        --bulletsLeft;
        Throw();
    } else {
        --bulletsLeft;
        Shoot();
    }
    // Runs at the pull, so for a swing with a delay the blow has not landed yet.
    OnShotFired();
    return true;
}

bool Weapon::Reload() {
    if (meleeWeapon || reloading() || bulletsLeft >= bulletsPerClip || ammo <= 0) return false;
    // reloading() tests for more than zero, so a reloadTime of 0 still needs a tiny positive
    // value. The next Update in which time passes then completes it.
    reloadLeft_ = reloadTime > 0.0f ? reloadTime : 1e-6f;
    if (audio_ && reloadSnd) audio_->PlayOneShot(reloadSnd);
    return true;
}

void Weapon::Update() {
    const float dt = time().deltaTime;
    if (reloadLeft_ > 0.0f) {
        reloadLeft_ -= dt;
        if (reloadLeft_ <= 0.0f) {
            reloadLeft_ = 0.0f;
            const int room = bulletsPerClip - bulletsLeft;
            // With a clip of 30, 12 rounds left, bulletsToReload 30 and 5 spare, room is 18 and 5
            // go in: 17 in the gun, none spare. The max keeps a gun holding more than its clip
            // from losing rounds.
            const int put = std::max(0, std::min({room, bulletsToReload, ammo}));
            bulletsLeft += put;
            ammo -= put;
            if (world().trace)
                world().Emit(fmt::format("reload: {} has {} rounds", weaponName, bulletsLeft));
            OnReloaded();
        }
    }
    if (meleeLeft_ > 0.0f) {
        meleeLeft_ -= dt;
        if (meleeLeft_ <= 0.0f) {
            meleeLeft_ = 0.0f;
            MeleeBlow();
        }
    } else if (inMelee_ && time().time >= nextFire_) {
        // The swing ends only once its blow has landed and the fire interval is over; while a blow
        // is pending the branch above runs instead.
        inMelee_ = false;
    }
}

void Weapon::Shoot() {
    engine::Transform* aim = AimTransform();
    const glm::vec3 origin = aim->position();
    const glm::vec3 forward = aim->forward();
    const engine::GameObject* self = player() ? &player()->gameObject() : nullptr;
    engine::Random& rng = world().random;
    // Reset once per shot, not per ray, so ShowImpact can cap the flesh bursts over all pellets
    // together.
    fleshHits_ = 0;
    const int rays = projectileCount > 0 ? projectileCount : 1;
    for (int p = 0; p < rays; ++p) {
        glm::vec3 dir = forward;
        if (shotSpread > 0.0f) {
            // The offset is added to a unit vector, so the spread acts as a slope: 0.05 strays up
            // to 5 units along each axis at 100 units of range.
            dir += aim->right() * rng.Range(-shotSpread, shotSpread) +
                   aim->up() * rng.Range(-shotSpread, shotSpread);
            dir = glm::normalize(dir);
        }
        engine::PhysicsHit hit;
        const bool landed = NearestShotHit(world(), origin, dir, range, hitMask, self, hit);
        if (landed) HandleHit(hit, dir, false);
        if (ShotEffects* fx = Effects()) {
            const glm::vec3 from = muzzle ? muzzle->position() : origin;
            fx->BulletTracers(dir, from, tracerDist, tracerDistSwim, true);
        }
        if (world().trace) Trace(landed ? &hit : nullptr, landed ? WholeDamage() : 0.0f);
    }
}

void Weapon::MeleeBlow() {
    // Read when the blow lands, not when the swing began, so a delayed blow follows where the
    // player looks by then.
    engine::Transform* aim = AimTransform();
    const engine::GameObject* self = player() ? &player()->gameObject() : nullptr;
    fleshHits_ = 0;
    engine::PhysicsHit hit;
    const bool landed =
        NearestShotHit(world(), aim->position(), aim->forward(), meleeRange, hitMask, self, hit);
    if (landed) HandleHit(hit, aim->forward(), false);
    if (world().trace) Trace(landed ? &hit : nullptr, landed ? std::floor(meleeDamage) : 0.0f);
}

void Weapon::Throw() {
    engine::Transform* aim = AimTransform();
    if (!thrownObject.valid()) return;
    const glm::vec3 from = aim->position() + aim->forward() * 0.6f;
    engine::GameObject* thrown =
        engine::Instantiate(world(), thrownObject, from, aim->rotation(), nullptr);
    if (!thrown) return;
    // An arm throws upward of where the eyes look.
    const float a = glm::radians(throwAngle);
    // The two axes are perpendicular, so the result keeps unit length and throwSpeed is the true
    // launch speed. At 30 degrees the parts are about 0.87 forward and 0.5 up.
    const glm::vec3 way = aim->forward() * std::cos(a) + aim->up() * std::sin(a);
    if (auto* body = thrown->GetComponent<engine::Rigidbody>()) body->SetVelocity(way * throwSpeed);
    // Fuse is a plain interface, not a component class, so each component is tested with a cast.
    for (const auto& c : thrown->components())
        if (auto* fuse = dynamic_cast<Fuse*>(c.get())) fuse->SetFuse(fuseTime);
}

void Weapon::HandleHit(const engine::PhysicsHit& hit, const glm::vec3& direction, bool secondRay) {
    if (!hit.collider) return;
    engine::GameObject& target = hit.collider->gameObject();
    const float amount = inMelee_ ? meleeDamage : WholeDamage();

    if (auto* body = target.GetComponent<engine::Rigidbody>(); body && body->useGravity) {
        // Dividing by the step length keeps force times step at `force` / 100 whatever the physics
        // rate. With a step of 0.02 the divisor is 2, so a force of 200 pushes with 100.
        body->AddForceAtPosition(direction * force / (time().fixedDeltaTime * 100.0f), hit.point);
    }

    FirstPersonPlayer* p = player();
    auto hitTime = [p] {
        if (p) p->UpdateHitTime();
    };
    switch (target.layer) {
        case layer::kBreakable:
            if (auto* b = target.GetComponent<BreakableObject>()) {
                b->ApplyDamage(amount);
                hitTime();
            }
            break;
        case layer::kWorld: {
            // Tested apart from the chain below, so one object can both drop and break. The chain
            // itself stops at the first receiver it finds.
            if (auto* d = target.GetComponent<DropOnHit>()) {
                d->ApplyDamage(amount);
                hitTime();
            }
            bool found = true;
            if (auto* b = target.GetComponent<BreakableObject>())
                b->ApplyDamage(amount);
            else if (auto* e = target.GetComponent<ExplosiveObject>())
                e->ApplyDamage(amount);
            else if (auto* m = target.GetComponent<MineExplosion>())
                m->ApplyDamage(amount);
            else
                found = false;
            if (found) hitTime();
            break;
        }
        case layer::kCharacters:
            OnCharacterHit(hit, amount, direction);
            break;
        default:
            break;
    }

    // `secondRay` holds back only the effects; the push and the damage have been dealt by now. A
    // weapon with a swing delay shows melee effects on all its hits.
    if (!secondRay) ShowImpact(hit, inMelee_ || meleeSwingDelay != 0.0f);
}

void Weapon::OnCharacterHit(const engine::PhysicsHit& hit, float damageAmount,
                            const glm::vec3& direction) {
    // An override that does not pass the hit on to DamageCharacter, or to one of the
    // single-receiver calls, has to deal the damage itself.
    DamageCharacter(hit.collider->gameObject(), damageAmount, direction);
}

DamageInfo Weapon::ShotDamage(float damageAmount, const glm::vec3& direction) {
    DamageInfo info;
    info.amount = damageAmount;
    info.direction = direction;
    info.attackerPosition = AimTransform()->position();
    info.attacker = &transform();
    info.isPlayer = true;
    info.isExplosion = false;
    return info;
}

void Weapon::DamageCharacterOnly(CharacterDamage& receiver, float damageAmount,
                                 const glm::vec3& direction) {
    receiver.ApplyDamage(ShotDamage(damageAmount, direction));
}

void Weapon::DamageBodyPart(BodyPartDamage& receiver, float damageAmount,
                            const glm::vec3& direction) {
    receiver.ApplyDamage(ShotDamage(damageAmount, direction));
}

void Weapon::DamageCharacter(engine::GameObject& target, float damageAmount,
                             const glm::vec3& direction) {
    FirstPersonPlayer* p = player();
    if (auto* c = target.GetComponent<CharacterDamage>(); c && c->AIEnabled()) {
        DamageCharacterOnly(*c, damageAmount, direction);
        if (p) p->UpdateHitTime();
    }
    if (auto* part = target.GetComponent<BodyPartDamage>(); part && part->AIEnabled()) {
        DamageBodyPart(*part, damageAmount, direction);
        if (p) p->UpdateHitTime();
    }
}

void Weapon::ShowImpact(const engine::PhysicsHit& hit, bool melee) {
    ShotEffects* fx = Effects();
    if (!fx) return;
    engine::Collider& col = *hit.collider;
    if (col.gameObject().CompareTag("Flesh")) {
        // A spray of pellets into a body shows a few bursts, never marks.
        ++fleshHits_;
        if (fleshHits_ <= 3) {
            // Pulled 0.2 units back against the aim, so the burst appears in front of the body
            // rather than at its surface.
            const glm::vec3 back = AimTransform()->forward() * 0.2f;
            fx->ImpactEffects(col, hit.point - back, false, melee, hit.normal);
        }
        return;
    }
    fx->ImpactEffects(col, hit.point, false, melee, hit.normal);
    // Trigger volumes are hit too, since NearestShotHit includes them, but they have no solid
    // surface to carry a mark, so they get the burst alone.
    if (!hit.isTrigger && !col.isTrigger) fx->BulletMarks(hit, melee);
}

void Weapon::Trace(const engine::PhysicsHit* hit, float damageAmount) {
    // Callers pass null for a ray that landed on nothing; a hit without a collider is logged the
    // same way, as the lines below dereference it.
    if (!hit || !hit->collider) {
        world().Emit(fmt::format("shot: {} hit nothing", weaponName));
        return;
    }
    const engine::GameObject& go = hit->collider->gameObject();
    world().Emit(fmt::format("shot: {} hit {} surface {} damage {}", weaponName, go.Path(), go.tag,
                             damageAmount));
}

}  // namespace kit

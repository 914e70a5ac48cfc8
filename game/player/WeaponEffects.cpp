/*
 * Shows and sounds what shots, blows and blasts do in the world: particle bursts, hit sounds,
 * marks and tracers. The tag of the struck object picks the burst, the sounds and the marks, while
 * the rig that FindRig looks up tells which weapon and view are in use. Particle systems are
 * existing objects, moved to the spot and told to emit; marks come from the object pool and are
 * hung on whatever was hit. A player's impact can also alert the enemies around it. One particle
 * buffer is shared by bursts and tracers, so its contents last only for the call that filled it.
 */
#include "game/player/WeaponEffects.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>
#include <glm/gtc/quaternion.hpp>

#include "engine/audio/AudioSource.h"
#include "engine/content/LoadContext.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/render/Camera.h"
#include "game/player/EffectsView.h"
#include "kits/PhysicsLayers.h"
#include "kits/first_person/CameraControl.h"
#include "kits/first_person/DecalFade.h"
#include "kits/first_person/NpcAI.h"
#include "kits/first_person/Walker.h"
#include "kits/first_person/Weapon.h"
#include "kits/first_person/WeaponList.h"
#include "kits/services/ObjectPool.h"

namespace {

// These are weapon slots, not catalogue numbers: with the list's offset of 2, gun 5 sits in slot 7
// and gun 10 in slot 12. Both ends count as loud.
constexpr int kFirstLoudSlot = 7;  // catalogue guns 5 to 10
constexpr int kLastLoudSlot = 12;
constexpr float kAlertedRange = 1000.0f;   // world units: the whole map
constexpr float kShootingDelayMax = 1.2f;  // seconds of game time
constexpr float kMarkLift = 0.025f;        // world units off the surface
constexpr float kMarkScaleJitter = 0.25f;

int RoundedRate(const engine::ParticleSystem& s) {
    return static_cast<int>(std::lround(s.emissionRate));
}

// The rotation that turns the up axis onto `normal`.
glm::quat UpAlong(const glm::vec3& normal) {
    const float len = glm::length(normal);
    // A zero normal has no direction, and dividing by its length would fill the rotation with NaN,
    // so it yields no turn.
    if (len < 1e-6f) return glm::quat(1, 0, 0, 0);
    return glm::quat(glm::vec3(0, 1, 0), normal / len);
}

// The comparison is exact; a scale that is only nearly 1 takes the inverse-scale branch in
// BulletMarks, which gives nearly 1 again.
bool IsOne(const glm::vec3& s) {
    return s == glm::vec3(1.0f);
}

}  // namespace

void WeaponEffects::Start() {
    AddWeaponEffectsToView(world());
    FindRig();
    activeParticles_.resize(kParticleBuffer);
    size_t marks = 0;
    // Makes room for one scale record per pooled object. A negative size counts as zero, since the
    // cast to size_t would turn it into a huge number.
    if (objectPool)
        for (const kit::PoolEntry& e : objectPool->objects)
            marks += static_cast<size_t>(std::max(e.size, 0));
    markBases_.reserve(marks);
}

// Remembers the scale a mark had when first seen, keyed by object id. BulletMarks changes the
// scale of the marks it places, so reading the current scale of a reused mark would let the random
// changes add up.
glm::vec3 WeaponEffects::MarkBaseScale(const engine::Transform& mark) {
    const engine::ObjectId id = mark.gameObject().instanceId();
    for (const MarkBase& b : markBases_)
        if (b.mark == id) return b.scale;
    markBases_.push_back({id, mark.localScale()});
    return mark.localScale();
}

// Looks up only what is still empty, so it can run before each use and pick up parts that were not
// there earlier. The walker is reached through the camera control, which therefore has to come
// first.
void WeaponEffects::FindRig() {
    if (!weaponManager_)
        weaponManager_ = gameObject().GetComponentInChildren<kit::WeaponList>(true);
    if (!cameraControl_) {
        if (engine::Camera* cam = engine::Camera::main(world()))
            cameraControl_ = cam->GetComponent<kit::CameraControl>();
    }
    if (!body_ && cameraControl_ && cameraControl_->playerObj)
        body_ = cameraControl_->playerObj->GetComponent<kit::Walker>();
}

// The last value of each row becomes rotateParticle: true sends the burst along the surface
// normal. Glass and water use one sound list for bullets and melee alike. An unknown tag gets the
// metal burst with the default sounds and no redirected spray.
WeaponEffects::Surface WeaponEffects::ImpactSurface(std::string_view tag, bool melee) const {
    if (tag == "Wood")
        return {woodImpact.get(), melee ? &woodImpactSoundsMelee : &woodImpactSounds, true};
    if (tag == "Stone")
        return {stoneImpact.get(), melee ? &stoneImpactSoundsMelee : &stoneImpactSounds, true};
    if (tag == "Glass") return {glassImpact.get(), &glassImpactSounds, false};
    if (tag == "Metal")
        return {metalImpact.get(), melee ? &metalImpactSoundsMelee : &metalImpactSounds, true};
    if (tag == "Flesh")
        return {fleshImpact.get(), melee ? &fleshImpactSoundsMelee : &fleshImpactSounds, false};
    if (tag == "Dirt")
        return {dirtImpact.get(), melee ? &defaultImpactSoundsMelee : &defaultImpactSounds, true};
    if (tag == "Water") return {waterImpact.get(), &waterImpactSounds, false};
    return {metalImpact.get(), melee ? &defaultImpactSoundsMelee : &defaultImpactSounds, false};
}

// Stone struck in melee shares the dirt melee marks, and tags without a list of their own fall
// back to dirt. That includes Flesh and Water, which BulletMarks turns away later.
const std::vector<int>& WeaponEffects::MarkList(std::string_view tag, bool melee) const {
    if (tag == "Metal") return melee ? metalMarksMeleeID : metalMarksID;
    if (tag == "Wood") return melee ? woodMarksMeleeID : woodMarksID;
    if (tag == "Glass") return glassMarksID;
    if (tag == "Stone") return melee ? dirtMarksMeleeID : stoneMarksID;
    return melee ? dirtMarksMeleeID : dirtMarksID;
}

bool WeaponEffects::ImpactEffects(engine::Collider& hit, const glm::vec3& hitPoint, bool NpcAttack,
                                  bool meleeAttack, const glm::vec3& rayNormal) {
    FindRig();
    const kit::Weapon* weapon = weaponManager_ ? weaponManager_->CurrentWeapon() : nullptr;
    const Surface surface = ImpactSurface(hit.gameObject().tag, meleeAttack);
    impactObj = surface.burst;
    rotateParticle = surface.sprayAlongNormal;
    const std::vector<engine::AudioClip>& sounds = *surface.sounds;
    // The first clip stands for the whole list: if it is unset, or the list is empty, hitSound
    // stays as it was.
    if (!sounds.empty() && sounds.front()) {
        const int pick = world().random.Range(0, static_cast<int>(sounds.size()));
        hitSound.name.assign(sounds[static_cast<size_t>(pick)].name);
        hitSound.length = sounds[static_cast<size_t>(pick)].length;
    }
    if (!NpcAttack) ActiveNearestEnemy(hitPoint, NpcAttack);

    if (engine::GameObject* burst = impactObj.get()) {
        burst->SetActive(true);
        burst->transform().SetPosition(hitPoint);
        for (engine::Transform* child : burst->transform().children()) {
            if (auto* ps = child->gameObject().GetComponent<engine::ParticleSystem>()) {
                partSys = ps;
                EmitRotatedParticle(*ps, rayNormal);
            }
        }
    }

    // The order of the tests matters: a semi-automatic weapon with a projectileCount of 8 stops at
    // the second one and gets 0.2, not 1. A player's hit with no weapon found gets 0.8.
    if (NpcAttack || (weapon && weapon->inMelee()))
        hitVolumeAmt = 1.0f;
    else if (weapon && weapon->projectileCount > 1)
        hitVolumeAmt = 0.2f;
    else if (weapon && weapon->semiAuto)
        hitVolumeAmt = 1.0f;
    else
        hitVolumeAmt = 0.8f;
    engine::AudioSource::PlayClipAtPoint(world(), hitSound, hitPoint, hitVolumeAmt, 1.0f, 1.0f,
                                         3.0f, 500.0f);
    return true;
}

// Emits first, then reads the live particles back, overwrites the velocities of the new ones and
// stores them again. Without rotateParticle the particles keep the velocity the system gave them.
void WeaponEffects::EmitRotatedParticle(engine::ParticleSystem& system,
                                        const glm::vec3& direction) {
    system.Emit(RoundedRate(system));
    if (!rotateParticle) return;
    // An impact that comes before Start would otherwise find no buffer to read into.
    if (activeParticles_.size() < kParticleBuffer) activeParticles_.resize(kParticleBuffer);
    // With 30 live particles and an emission rate of 10, the loop covers indices 29 down to 20, so
    // earlier bursts keep their course. If fewer are alive than the rate, it stops at index 0.
    const int n = system.GetParticles(activeParticles_);
    numParticlesAlive = n;
    engine::Random& rng = world().random;
    const float start = system.startSpeed;
    // The newest particles are last: those just emitted.
    for (int i = n - 1;
         static_cast<float>(i) > static_cast<float>(n - 1) - system.emissionRate && i >= 0; --i) {
        // Either a slow or a fast particle: for a start speed of 4 the slow ones get 0.4 to 4 and
        // the fast ones 5 to 7. Random values outside the clamp land on its limits.
        float speed;
        if (rng.value() > 0.5f)
            speed = start * std::clamp(rng.value(), 0.1f, 1.0f);
        else
            speed = start + start * std::clamp(rng.value(), 0.25f, 0.75f);
        randvel = speed;
        activeParticles_[static_cast<size_t>(i)].velocity = direction * speed;
    }
    // Only the first n entries belong to this system; the rest of the buffer may be left over from
    // another one.
    system.SetParticles({activeParticles_.data(), static_cast<size_t>(n)});
}

// Lets only a loud slot without silent shots raise the alarm; an NPC's hit or a missing weapon
// list alerts nobody.
void WeaponEffects::ActiveNearestEnemy(const glm::vec3& hitPoint, bool NpcAttack) {
    if (NpcAttack) return;
    FindRig();
    if (!weaponManager_) return;
    const int slot = weaponManager_->currentWeapon();
    const kit::Weapon* weapon = weaponManager_->CurrentWeapon();
    if (slot < kFirstLoudSlot || slot > kLastLoudSlot || !weapon || weapon->silentShots) return;
    CheckNearestEnemyAndActivate(hitPoint);
}

// Alerts every enemy closer than kAlertRadius, not just the nearest. The distance is taken from
// the point of impact, not from the player, and an enemy exactly at the radius is left out.
void WeaponEffects::CheckNearestEnemyAndActivate(const glm::vec3& hitPoint) {
    enemies_.clear();
    world().FindObjectsOfType(enemies_);
    int alerted = 0;
    for (kit::NpcAI* ai : enemies_) {
        if (glm::distance(ai->transform().position(), hitPoint) >= kAlertRadius) continue;
        ai->listenRange = kAlertedRange;
        ai->attackRange = kAlertedRange;
        ai->playerAttacked = true;
        // Hearing and attack range grow at once, but the shooting range follows after a random
        // delay, so a group does not open fire in the same instant.
        StartRoutine(WaitForShooting(ai));
        ++alerted;
    }
    if (world().trace)
        world().Emit(fmt::format("alert: {} enemies within {:g} of ({:.1f}, {:.1f}, {:.1f})",
                                 alerted, kAlertRadius, hitPoint.x, hitPoint.y, hitPoint.z));
}

// Holds a Ref rather than a plain pointer because the enemy may be gone when the wait ends; it is
// tested again before use.
engine::Routine WeaponEffects::WaitForShooting(engine::Ref<kit::NpcAI> enemy) {
    co_await engine::Wait(world().random.Range(0.0f, kShootingDelayMax));
    if (enemy) enemy->shootRange = kAlertedRange;
}

void WeaponEffects::BulletMarks(const engine::PhysicsHit& hit, bool meleeAttack) {
    const std::string_view tag =
        hit.collider ? std::string_view(hit.collider->gameObject().tag) : std::string_view();
    const std::vector<int>& marks = MarkList(tag, meleeAttack);
    if (marks.empty()) return;
    // Drawn before the target is checked, so a hit that leaves no mark still sets markObjID and
    // uses up a random number.
    markObjID = marks[static_cast<size_t>(world().random.Range(0, static_cast<int>(marks.size())))];

    if (!hit.collider) return;
    engine::GameObject& target = hit.collider->gameObject();
    if (target.layer == kit::layer::kNoBulletMark || target.layer == kit::layer::kCharacters)
        return;
    for (std::string_view no : {"NoHitMark", "PickUp", "Flesh", "Usable", "Water"})
        if (target.tag == no) return;
    if (!objectPool) return;

    // The small lift along the normal keeps the mark from lying in the same plane as the surface
    // and flickering against it.
    engine::GameObject* spawned =
        objectPool->Spawn(markObjID, hit.point + kMarkLift * hit.normal, glm::quat(1, 0, 0, 0));
    if (!spawned || spawned->transform().childCount() == 0) return;
    engine::Transform& mark = *spawned->transform().GetChild(0);
    auto* fade = mark.gameObject().GetComponent<kit::DecalFade>();
    engine::Transform* holder =
        fade && fade->parentObjTransform ? fade->parentObjTransform.get() : &spawned->transform();
    if (fade) fade->InitializeFade();
    // Has to be read before the mark is detached, since changing parents can rewrite the local
    // scale and a first-time record would then be wrong.
    const glm::vec3 baseScale = MarkBaseScale(mark);

    // The mark stays detached while the holder is moved, turned and scaled below, so none of that
    // carries over to it.
    mark.SetParent(nullptr, true);
    mark.SetRotation(UpAlong(hit.normal));
    mark.SetLocalScale(baseScale);
    const glm::vec3 markScale = mark.localScale();

    // As a child of the struck object, the holder takes the mark along when that object moves. Its
    // scale undoes the object's own: (2, 1, 4) gives (0.5, 1, 0.25). For an unscaled object the
    // parent's scale is undone instead; ancestors further up are not considered.
    engine::Transform& on = target.transform();
    holder->SetParent(&on, true);
    holder->SetLocalScale(glm::vec3(1.0f));
    // Lined up with the struck object, so that the inverse scale acts along the same axes as the
    // scale it cancels.
    holder->SetRotation(on.rotation());
    // Keep the mark's own size on a scaled object.
    if (!IsOne(on.localScale()))
        holder->SetLocalScale(1.0f / on.localScale());
    else if (on.parent() && !IsOne(on.parent()->localScale()))
        holder->SetLocalScale(1.0f / on.parent()->localScale());

    mark.SetParent(holder, true);
    // Set again because joining the holder can alter the local scale.
    mark.SetLocalScale(markScale);

    engine::Random& rng = world().random;
    int degrees;
    if (!meleeAttack) {
        // The mark's up axis points along the normal, so x and z span the surface. Both get the
        // same change and the thickness stays; melee marks keep their size and only turn.
        const float r = rng.Range(-kMarkScaleJitter, kMarkScaleJitter);
        mark.SetLocalScale(mark.localScale() + glm::vec3(r, 0.0f, r));
        degrees = rng.Range(-50, 50);
    } else {
        degrees = rng.Range(-70, 70);
    }
    // About the hit point, around the normal.
    const glm::vec3 axis =
        glm::length(hit.normal) > 1e-6f ? glm::normalize(hit.normal) : glm::vec3(0, 1, 0);
    const glm::quat turn = glm::angleAxis(glm::radians(static_cast<float>(degrees)), axis);
    // Turns the position as well as the rotation, since the mark's origin need not lie on the axis
    // through the hit point.
    mark.SetPositionAndRotation(hit.point + turn * (mark.position() - hit.point),
                                turn * mark.rotation());
}

void WeaponEffects::BulletTracers(const glm::vec3& direction, const glm::vec3& position,
                                  float tracerDist, float tracerDistSwim, bool isPlayer) {
    FindRig();
    const bool thirdPerson = cameraControl_ && cameraControl_->thirdPersonActive;
    // In third-person view the player's shots use the NPC tracer too.
    tracerParticles = isPlayer && !thirdPerson ? playerTracerParticles : npcTracerParticles;
    // A held breath swaps the tracer for bubbles, placed behind the given position along the shot,
    // and ends the call even when no bubble system is set.
    if (body_ && body_->holdingBreath) {
        if (engine::ParticleSystem* bubbles = bubbleParticles.get()) {
            engine::Transform& t = bubbles->transform();
            t.SetPosition(position - direction * tracerDistSwim);
            if (glm::length(direction) > 1e-6f) t.LookAt(t.position() + direction);
            bubbles->Emit(RoundedRate(*bubbles));
        }
        return;
    }
    engine::ParticleSystem* tracer = tracerParticles.get();
    if (!tracer) return;
    tracer->transform().SetPosition(position + direction * tracerDist);
    tracer->Emit(RoundedRate(*tracer));
    if (activeParticles_.size() < kParticleBuffer) activeParticles_.resize(kParticleBuffer);
    const int n = tracer->GetParticles(activeParticles_);
    numParticlesAlive = n;
    // With no live particle, the index n - 1 below would fall outside the buffer.
    if (n == 0) return;
    // Only the newest particle is sent along this shot; tracers still in flight keep their own
    // direction.
    activeParticles_[static_cast<size_t>(n - 1)].velocity = direction * tracer->startSpeed;
    tracer->SetParticles({activeParticles_.data(), static_cast<size_t>(n)});
}

// Triggers the particle systems on direct children only; one on the blast object itself or deeper
// down does not emit.
void WeaponEffects::ExplosionEffect(const glm::vec3& position) {
    explosionObj = explosion;
    engine::GameObject* blast = explosionObj.get();
    if (!blast) return;
    blast->transform().SetPosition(position);
    for (engine::Transform* child : blast->transform().children())
        if (auto* ps = child->gameObject().GetComponent<engine::ParticleSystem>())
            ps->Emit(RoundedRate(*ps));
}

// Checks a mark list while content is loaded, so that BulletMarks does not ask the pool for an
// index it lacks. It stops at the first problem and describes it in error.
bool WeaponEffects::CheckMarkList(const std::vector<int>& list, const std::string& poolReference,
                                  engine::LoadContext& ctx, std::string& error) {
    if (list.empty()) {
        error = ctx.Error("needs at least one pool index of a mark");
        return false;
    }
    engine::GameObject* go = poolReference.empty() ? nullptr : ctx.Lookup(poolReference);
    const kit::ObjectPool* pool = go ? go->GetComponent<kit::ObjectPool>() : nullptr;
    if (!pool) {
        error = ctx.Error("marks need the pool they come from named as objectPool");
        return false;
    }
    const std::string field = ctx.field;
    for (size_t i = 0; i < list.size(); ++i) {
        const int index = list[i];
        if (pool->Has(index)) continue;
        // Names the exact entry in the message, for example woodMarksID[2]. The context belongs to
        // the caller, so its field name is put back before returning.
        ctx.field = fmt::format("{}[{}]", field, i);
        error = ctx.Error(fmt::format("pool index {} is not one of the {} objects of the pool",
                                      index, pool->count()));
        ctx.field = field;
        return false;
    }
    return true;
}

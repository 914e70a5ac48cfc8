/*
 * Turns an NPC's sight of a target into timed bursts of ray shots with tracer, sound, muzzle flash
 * and damage. Once Fire has begun a burst, Update keeps calling it until the shots run out, the
 * target no longer holds or the mission ends. FireOneShot takes its aim from ReadSight, casts a
 * ray and passes the hit to Dispatch, which picks the damage receivers by layer. shootStartTime
 * paces both the shots and the flash, and mFlashState asks LateUpdate for one flash per shot.
 * SetUp has to run first, since it caches the components the rest reads.
 */
#include "game/enemies/NPCAttack.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Animator.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "game/core/GameConstantsLocal.h"
#include "game/core/MissionControl.h"
#include "game/player/WeaponEffects.h"
#include "kits/PhysicsLayers.h"
#include "kits/first_person/BodyPartDamage.h"
#include "kits/first_person/BreakableObject.h"
#include "kits/first_person/CameraControl.h"
#include "kits/first_person/CharacterDamage.h"
#include "kits/first_person/DamageInfo.h"
#include "kits/first_person/DropOnHit.h"
#include "kits/first_person/ExplosiveObject.h"
#include "kits/first_person/FirstPersonPlayer.h"
#include "kits/first_person/LeanColliderDamage.h"
#include "kits/first_person/MineExplosion.h"
#include "kits/first_person/NpcAI.h"
#include "kits/first_person/Walker.h"

namespace {

constexpr float kTracerDistance = -3.0f;  // world units: starts behind the muzzle
constexpr float kShotVolume = 0.8f;
constexpr float kFlashShare = 0.33f;  // of the shot interval the flash shows
constexpr int kHitsReserved = 16;

}  // namespace

void NPCAttack::OnEnable() {
    // Must come before SetUp, which reaches the player through AIComponent.
    AIComponent = GetComponent<kit::NpcAI>();
    SetUp();
}

engine::GameObject* NPCAttack::ControllerPlayer() const {
    return AIComponent ? AIComponent->playerObj.get() : nullptr;
}

bool NPCAttack::ReadSight(Sight& out) const {
    const kit::NpcAI* ai = AIComponent.get();
    if (!ai) return false;
    out.lastVisibleTargetPosition = ai->lastVisibleTargetPosition;
    out.eyeHeight = ai->eyeHeight;
    out.targetEyeHeight = ai->targetEyeHeight;
    out.searchMask = ai->searchMask;
    out.atCharacter = static_cast<bool>(ai->targetAI);
    out.atAlly = ai->targetsCharacter();
    return true;
}

// Holds while the target is the player, a character the AI is after, or the player's lean object.
// Failing those, an enabled targetAI is enough, even with no target transform.
bool NPCAttack::TargetHolds() const {
    const kit::NpcAI* ai = AIComponent.get();
    if (!ai) return false;
    const engine::Transform* target = ai->target.get();
    if (target && (target == ai->playerTransform.get() || ai->targetsCharacter())) return true;
    if (target && ai->FPSWalker && ai->FPSWalker->leanObj &&
        target == &ai->FPSWalker->leanObj->transform())
        return true;
    const kit::NpcAI* other = ai->targetAI.get();
    return other && other->enabled();
}

void NPCAttack::SetUp() {
    myTransform = &transform();
    if (muzzleFlash) muzzleFlashTransform = &muzzleFlash->transform();
    if (engine::GameObject* controllerPlayer = ControllerPlayer()) {
        if (auto* player = controllerPlayer->GetComponent<kit::FirstPersonPlayer>();
            player && player->weaponObj)
            WeaponEffectsComponent = player->weaponObj->GetComponentInChildren<WeaponEffects>(true);
    }
    // Covers a controller without a player, a weapon object or effects below it.
    if (!WeaponEffectsComponent) WeaponEffectsComponent = world().FindObjectOfType<WeaponEffects>();
    if (engine::Camera* cam = engine::Camera::main(world())) {
        if (auto* control = cam->GetComponent<kit::CameraControl>();
            control && control->playerObj) {
            playerObj = control->playerObj;
            FPSWalker = playerObj->GetComponent<kit::Walker>();
        }
    }
    aSource = GetComponent<engine::AudioSource>();
    gamePlay = world().FindObjectOfType<MissionControl>();
    if (hits.capacity() < kHitsReserved) hits.reserve(kHitsReserved);
    // Puts the last shot two intervals back so the first is not delayed: with fireRate 0.5 at time
    // 0, -1.0 + 0.5 is already past. It also keeps the flash window closed.
    shootStartTime = -2.0 * fireRate;
}

// A world without a MissionControl counts as a mission still running.
bool NPCAttack::MissionOver() const {
    const MissionControl* gp = gamePlay.get();
    return gp && gp->isEnd;
}

// With burstShots 3 and randShotsAmt 2, the burst ends once shotsFired reaches 5. After that
// doneShooting blocks Update, so the next burst needs a Fire call from elsewhere.
bool NPCAttack::BurstGoesOn() const {
    if (doneShooting || shotsFired >= burstShots + randShotsAmt || MissionOver()) return false;
    return TargetHolds();
}

void NPCAttack::Update() {
    // "Fire" is up for the frame of a shot only: the body's recoil.
    if (auto* body = GetComponent<engine::Animator>(); body && body->GetBool("Fire"))
        body->SetBool("Fire", false);
    const double now = time().time;
    // Cleared before Fire is called below, so the next shot leaves in the same frame the interval
    // ends. A shot at 10.0 with fireRate 0.5 blocks until time is past 10.5.
    if (shootStartTime + fireRate < now) shooting = false;
    if (BurstGoesOn()) {
        Fire();
        // Drawn after the shot: a burst's first frame still counts the
        // previous burst's extra shots.
        if (!randBurstState) {
            randShotsAmt = randomShots > 1 ? world().random.Range(0, randomShots) : 0;
            randBurstState = true;
        }
    } else {
        shotsFired = 0;
        doneShooting = true;
        randBurstState = false;
    }
}

void NPCAttack::Fire() {
    if (MissionOver()) return;
    const double now = time().time;
    if (!shooting) {
        FireOneShot();
        // Written after the shot, so that a timer reset by SetUp, should SetEnabled in FireOneShot
        // bring one on, does not last.
        shootStartTime = now;
        shooting = true;
        doneShooting = false;
    } else if (shootStartTime + fireRate < now) {
        // Reached only by calls from outside Update, which clears the flag itself; such a call
        // just unlocks, and the following one shoots.
        shooting = false;
    }
}

void NPCAttack::FireOneShot() {
    Sight sight;
    if (!ReadSight(sight)) return;
    if (auto* body = GetComponent<engine::Animator>()) body->SetBool("Fire", true);
    engine::Random& rng = world().random;
    const glm::vec3 me = transform().position();
    const glm::vec3 seen = sight.lastVisibleTargetPosition;
    const float d = glm::distance(me, seen);
    auto spread = [&] {
        // Separate statements fix the order of the three random draws; as constructor arguments
        // their order would be unspecified.
        const float x = rng.Range(-inaccuracy, inaccuracy);
        const float y = rng.Range(-inaccuracy, inaccuracy);
        const float z = rng.Range(-inaccuracy, inaccuracy);
        return glm::vec3(x, y, z);
    };
    // Close targets are hit without spread, and no random numbers are drawn for them.
    if (d <= kExactAimDistance) {
        targetPos = seen;
    } else if (sight.atCharacter) {
        targetPos = seen + spread();
    } else if (sight.atAlly) {
        // An ally of the player's: at his eyes, as for a standing player.
        targetPos = seen + spread() + glm::vec3(0.0f, sight.targetEyeHeight, 0.0f);
    } else {
        const kit::Walker* walker = FPSWalker.get();
        // A crouched or prone player is aimed at without the eye-height lift; a standing one gets
        // it along his own up axis.
        const bool low = walker && (walker->crouched() || walker->prone());
        targetPos = seen + spread();
        if (!low && playerObj) targetPos += playerObj->transform().up() * sight.targetEyeHeight;
    }

    rayOrigin = me + glm::vec3(0.0f, sight.eyeHeight, 0.0f);
    const glm::vec3 toTarget = targetPos - rayOrigin;
    const float length = glm::length(toTarget);
    // Guards the division when the aim point lies on the ray's origin; the shot then points
    // straight ahead.
    targetDir = length > 1e-6f ? toTarget / length : transform().forward();

    WeaponEffects* fx = WeaponEffectsComponent.get();
    if (fx && muzzleFlashTransform)
        fx->BulletTracers(targetDir, muzzleFlashTransform->position(), kTracerDistance, 0.0f,
                          false);

    // The ray ends at the aim point; hits come in the physics engine's order.
    hitObject = false;
    hits.clear();
    engine::PhysicsSystem::Of(world()).RaycastAll(rayOrigin, targetDir, length, sight.searchMask,
                                                  hits);
    // Points into hits, so that list must not change until Dispatch has returned.
    const engine::PhysicsHit* taken = nullptr;
    for (const engine::PhysicsHit& h : hits) {
        // Skips the shooter's own colliders, on this object or below it, which the ray may start
        // inside.
        if (h.transform && (h.transform == &transform() || h.transform->IsChildOf(&transform())))
            continue;
        taken = &h;
        hitObject = true;
        break;
    }
    if (taken) {
        // The push is scaled by the physics step: at 0.02 s the divisor is 2, so a force of 10 is
        // applied as 5.
        if (taken->rigidbody)
            taken->rigidbody->AddForceAtPosition(
                targetDir * force / (time().fixedDeltaTime * 100.0f), taken->point);
        if (taken->collider) Dispatch(*taken);
    }

    if (engine::AudioSource* source = aSource.get()) {
        source->clip = firesnd;
        source->pitch = rng.Range(fireFxRandPitch, 1.0f);
        // Dividing by the source's volume keeps the product at 0.8: at volume 0.5 the scale is
        // 1.6. The test avoids dividing by zero.
        if (source->volume > 0.0f) source->PlayOneShot(firesnd, kShotVolume / source->volume);
    }
    mFlashState = true;
    ++shotsFired;
    // The component must be enabled for Update to carry on the burst and LateUpdate to put the
    // flash out.
    SetEnabled(true);
}

void NPCAttack::Dispatch(const engine::PhysicsHit& hit) {
    engine::GameObject& target = hit.collider->gameObject();
    const int layer = target.layer;
    // Hits on either player layer leave no impact effect.
    if (layer != kit::layer::kPlayerSecondBody && layer != kit::layer::kPlayerBody) {
        if (WeaponEffects* fx = WeaponEffectsComponent.get())
            fx->ImpactEffects(*hit.collider, hit.point, true, isMeleeAttack, hit.normal);
    }
    // Drawn once per hit and kept in the member, so every receiver below gets the same amount: a
    // damage of 10 gives 10 to 20.
    damageAmt = world().random.Range(damage, 2.0f * damage);
    switch (layer) {
        case kit::layer::kWorld:
            // DropOnHit is served in addition to the others; of the three after it, only the first
            // one found takes damage.
            if (auto* drop = target.GetComponent<kit::DropOnHit>()) drop->ApplyDamage(damageAmt);
            if (auto* b = target.GetComponent<kit::BreakableObject>())
                b->ApplyDamage(damageAmt);
            else if (auto* e = target.GetComponent<kit::ExplosiveObject>())
                e->ApplyDamage(damageAmt);
            else if (auto* m = target.GetComponent<kit::MineExplosion>())
                m->ApplyDamage(damageAmt);
            break;
        case kit::layer::kPlayerBody:
            // The switch and MayWoundPlayerBody guard only the player's own wound; a lean collider
            // is damaged regardless.
            if (GameConstantsLocal::Of(world()).ApplyDamage && MayWoundPlayerBody())
                WoundPlayer(target, true);
            if (auto* lean = target.GetComponent<kit::LeanColliderDamage>())
                lean->ApplyDamage(damageAmt);
            break;
        case kit::layer::kCharacters: {
            kit::DamageInfo info;
            info.amount = damageAmt;
            info.attackerPosition = transform().position();
            info.attacker = &transform();
            // Both receivers may sit on one object, and then each gets the same info.
            if (auto* c = target.GetComponent<kit::CharacterDamage>()) c->ApplyDamage(info);
            if (auto* part = target.GetComponent<kit::BodyPartDamage>()) part->ApplyDamage(info);
            break;
        }
        case kit::layer::kPlayerSecondBody:
            // This layer wounds without asking the ApplyDamage switch and shows no indicator.
            WoundPlayer(target, false);
            if (auto* lean = target.GetComponent<kit::LeanColliderDamage>())
                lean->ApplyDamage(damageAmt);
            break;
        default:
            break;
    }
}

void NPCAttack::WoundPlayer(engine::GameObject& target, bool showIndicator) {
    auto* player = target.GetComponent<kit::FirstPersonPlayer>();
    // Without a player component there is neither damage nor indicator.
    if (!player) return;
    player->ApplyDamage(damageAmt, &transform(), isMeleeAttack);
    if (!showIndicator) return;
    if (MissionControl* gp = world().FindObjectOfType<MissionControl>())
        gp->SetEnemyDisplayIndicator(&transform());
}

void NPCAttack::LateUpdate() {
    engine::Renderer* flash = muzzleFlash.get();
    if (!flash) return;
    // With fireRate 0.5 the flash may show for the first 0.165 s after a shot.
    const bool early = time().time - shootStartTime < fireRate * kFlashShare;
    const bool heldOff = FlashHeldOff();
    if (early && mFlashState && !heldOff) {
        flash->SetEnabled(true);
        // Used up on showing, so a flash held off at first can still appear later in the window.
        mFlashState = false;
    } else if (!early && (!mFlashState || heldOff)) {
        flash->SetEnabled(false);
    }
}

// Leaves the burst counters as they are; ResumeCharacter enables the component again but does not
// restart the stopped routines.
void NPCAttack::StopCharacter() {
    StopAllRoutines();
    SetEnabled(false);
}

void NPCAttack::ResumeCharacter() {
    SetEnabled(true);
}

/*
 * Runs the one-off follow bullet fired at the last enemy. MissionGun::Shoot decides whether a shot
 * qualifies, spawns the bullet, launches it and freezes the target, handing the frozen animator
 * and body to the projectile. MissionProjectile then drives the world's time scale during its
 * flight, and on arrival releases the target and sends it the blows. Its OnEnable and OnDestroy
 * bracket the sequence, calling on MissionControl to switch objects off and back on.
 */
#include "game/player/MissionGun.h"

#include <algorithm>

#include <glm/glm.hpp>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Animator.h"
#include "game/core/GameConstantsLocal.h"
#include "game/core/MissionControl.h"
#include "kits/third_person/BodyPart.h"
#include "kits/third_person/Hit.h"
#include "kits/third_person/RayQueries.h"

namespace {

constexpr float kStartDelay = 0.05f;       // seconds of game time in the slow start
constexpr float kStillScale = 0.001f;      // time scale once the start is over
constexpr float kFlightScaleGoal = 0.25f;  // the scale rises toward it in flight
constexpr float kRiseRate = 0.005f;        // share of the gap closed per real physics step
constexpr float kArrivalScale = 0.85f;
constexpr float kKillingBlow = 1500.0f;
constexpr int kBlows = 5;
constexpr float kRemoveDelay = 1.5f;  // seconds of game time after arrival
constexpr float kRealFixedStep = 0.02f;

}  // namespace

// ---------------------------------------------------------------- MissionProjectile

void MissionProjectile::OnEnable() {
    if (!bulletFollowCam) return;
    DistanceTravelled = 0.0f;
    if (MissionControl* gp = world().FindObjectOfType<MissionControl>())
        gp->DisableObjectOnSlowMotionBullet();
    if (world().trace) world().Emit("follow bullet: started");
    StartRoutine(StartWaitAfterDelay());
}

engine::Routine MissionProjectile::StartWaitAfterDelay() {
    co_await engine::Wait(kStartDelay);
    StartWaitFollowBullet();
}

void MissionProjectile::StartWaitFollowBullet() {
    startWaiter = false;
    world().SetTimeScale(kStillScale);
}

void MissionProjectile::Update() {
    if (!bulletFollowCam) {
        kit::Projectile::Update();
        return;
    }
    // A bullet already due for removal whose target is gone has nothing left to strike.
    if (removing_ && !HitObject) return;
    if (DistanceTravelled < DistanceToHit) {
        const float dt = time().deltaTime;
        // Until StartWaitFollowBullet clears the flag, the bullet covers a tenth of its usual
        // distance; afterwards it flies at full Speed and the time scale does the slowing.
        const float step = startWaiter ? Speed * 0.1f * dt : Speed * dt;
        transform().Translate(Direction * step);
        DistanceTravelled += step;
        if (!startWaiter) {
            const float scale = time().timeScale;
            // The factor is 0.02 * 0.005 = 0.0001 per call, so a scale of 0.001 becomes about
            // 0.0010249 after one update.
            world().SetTimeScale(scale + (kFlightScaleGoal - scale) * (kRealFixedStep * kRiseRate));
        }
    }
    if (DistanceTravelled >= DistanceToHit) ArriveFollowing();
}

void MissionProjectile::ArriveFollowing() {
    engine::GameObject* target = HitObject.get();
    if (!target) {
        // With nothing to hit at the end of the path, the bullet goes at once, without the delay
        // kept for a struck target.
        if (!removing_) {
            removing_ = true;
            world().Destroy(&gameObject());
        }
        return;
    }
    // Runs once, before the first blow, so the target is unfrozen by the time it is struck.
    if (followCamHitOnce < 1) {
        world().SetTimeScale(kArrivalScale);
        if (bulletMesh) bulletMesh->SetActive(false);
        HitRecord.Damage = kKillingBlow;
        if (targetAnimator) targetAnimator->speed = 1.0f;
        if (targetBody) targetBody->SetConstraints(engine::RigidBodyConstraints::None);
        if (auto* audio = GetComponent<engine::AudioSource>()) audio->Play();
    }
    // Update calls this again on later frames, so the five blows of 1500 are spread over five
    // updates, 7500 in all if the target lasts that long.
    if (followCamHitOnce < kBlows) {
        ++followCamHitOnce;
        kit::SendHit(*target, HitRecord);
    }
    if (!removing_) {
        removing_ = true;
        world().Destroy(&gameObject(), kRemoveDelay);
    }
}

void MissionProjectile::OnDestroy() {
    if (!bulletFollowCam) return;
    if (world().trace) world().Emit("follow bullet: ended");
    if (MissionControl* gp = world().FindObjectOfType<MissionControl>())
        gp->EnableObjectOnSlowMotionBullet();
}

// ---------------------------------------------------------------- MissionGun

void MissionGun::Shoot(const glm::vec3& origin, const glm::vec3& direction,
                       engine::GameObject* attacker) {
    if (!FollowBullet.valid() || fireOnce ||
        GameConstantsLocal::Of(world()).enemiesToBeKilledLastPoint != 1) {
        kit::Gun::Shoot(origin, direction, attacker);
        return;
    }
    engine::PhysicsHit hit;
    if (!kit::NearestHit(world(), origin, direction, Distance, HitMask, attacker, nullptr, hit) ||
        !hit.collider->gameObject().GetComponent<kit::BodyPart>()) {
        kit::Gun::Shoot(origin, direction, attacker);
        return;
    }
    // Only qualifying body hits reach this countdown: with a count of 2, two shots go out as
    // ordinary ones and the third is the follow bullet.
    if (followBulletCount >= 1) {
        kit::Gun::Shoot(origin, direction, attacker);
        --followBulletCount;
        return;
    }
    fireOnce = true;
    engine::GameObject* bullet =
        engine::Instantiate(world(), FollowBullet, origin, kit::FacingRotation(direction));
    if (!bullet) return;
    auto* projectile = bullet->GetComponentInChildren<MissionProjectile>();
    if (!projectile) return;
    projectile->MaxDistance = std::min(projectile->MaxDistance, Distance);
    projectile->Launch(direction, Damage, attacker, HitMask);
    // The target freezes where it stands until the bullet arrives.
    engine::GameObject& part = hit.collider->gameObject();
    // Freezing waits until a projectile exists, since it is the projectile that undoes it. The
    // struck collider is a body part, so the animator is sought up through its parents.
    if (auto* animator = part.GetComponentInParent<engine::Animator>()) {
        animator->speed = 0.0f;
        projectile->targetAnimator = animator;
    }
    if (auto* body = part.GetComponentInParent<engine::Rigidbody>()) {
        body->SetConstraints(engine::RigidBodyConstraints::FreezeAll);
        projectile->targetBody = body;
    }
}

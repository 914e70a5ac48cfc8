#pragma once

#include "engine/content/Template.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "kits/third_person/Gun.h"
#include "kits/third_person/Projectile.h"

namespace engine {
class Animator;
class GameObject;
class Rigidbody;
}  // namespace engine

// The player's third-person projectile with the game's follow bullet: a
// projectile with `bulletFollowCam` set starts in slow motion (time all but
// stopped while it creeps toward the target, then rising toward a quarter
// speed), and on arrival deals a killing blow up to five times, once a
// frame, before it goes and the mission restores its HUD. Others fly as
// the kit's projectiles do.
class MissionProjectile : public kit::Projectile {
public:
    bool bulletFollowCam = false;
    engine::Ref<engine::GameObject> bulletMesh;  // hidden on arrival
    int followCamHitOnce = 0;                    // hits delivered
    bool startWaiter = true;                     // still in the slow start

    // What the gun froze at the target, released on arrival.
    engine::Ref<engine::Animator> targetAnimator;
    engine::Ref<engine::Rigidbody> targetBody;

    void OnEnable() override;
    void Update() override;
    void OnDestroy() override;
    void StartWaitFollowBullet();

private:
    engine::Routine StartWaitAfterDelay();
    void ArriveFollowing();

    bool removing_ = false;
};

// The player's third-person gun with the game's follow bullet: at the last
// point, once a single enemy is left, a body hit on it fires the follow
// bullet instead of the ordinary projectile, after `followBulletCount`
// ordinary shots, once a mission.
class MissionGun : public kit::Gun {
public:
    engine::Template FollowBullet;  // a projectile with bulletFollowCam set
    int followBulletCount = 0;      // ordinary shots at the last enemy first
    bool fireOnce = false;          // the follow bullet has been fired

protected:
    void Shoot(const glm::vec3& origin, const glm::vec3& direction,
               engine::GameObject* attacker) override;
};

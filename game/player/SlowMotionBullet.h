#pragma once

#include <glm/glm.hpp>

#include "engine/content/Template.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsSystem.h"
#include "game/player/SlowMotionShot.h"

namespace engine {
class Collider;
class GameObject;
class Rigidbody;
}  // namespace engine
namespace kit {
class FirstPersonPlayer;
}
class MissionControl;

// The bullet of a slow-motion shot: it flies from the player's camera rig
// to the body part the shot hit, faster and faster, and deals the shot's
// damage when it touches flesh; the kill plays out slowly, then normal
// speed, the HUD and enemy fire return. A bullet that finds no flesh in
// time, or whose target is gone, gives up and ends the slow motion.
//
// So a shot never keeps the player waiting, the flight is bounded in real
// time (`maxFlightTime`: the bullet speeds up as needed to arrive in it), a
// click, tap or key skips to the hit (dealt once) and on to normal speed,
// and the player's "short" setting shows it all faster.
class SlowMotionBullet : public engine::Behaviour, public SlowMotionShot {
public:
    float maxLifetime = 5.0f;  // seconds of game time
    float lifetime = 0.0f;
    float maxSpeed = 30.0f;  // world units per second
    float accel = 20.0f;     // world units per second, per second
    float speed = 0.0f;
    engine::Ref<MissionControl> gp;
    bool isHitEnemy = false;
    engine::PhysicsHit hit;
    float damageAmt = 0.0f;
    float bulletDisableTime = 2.0f;  // the hold after the hit lasts this − 1 seconds
    glm::vec3 directionArg{0.0f};
    engine::Ref<engine::Transform> camera;
    engine::Ref<engine::Transform> myTransform;  // the gun: the attacker
    bool isHeadshot = false;
    bool onceHeadshotCheck = true;
    bool hitOnce = false;
    engine::Template bulletHitParticle;
    engine::Ref<engine::GameObject> hitparticle;
    engine::Ref<engine::Rigidbody> rigidBody;
    engine::Ref<kit::FirstPersonPlayer> player;
    // Real seconds the flight may last at most, at any range; 0: no bound.
    float maxFlightTime = 0.0f;
    // The share of the flight's bound and of the hold the "short" setting keeps.
    float shortTimeShare = 0.4f;

    void OnEnable() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnTriggerEnter(engine::Collider& other) override;

    void setDamageValues(kit::FirstPersonPlayer* player, const engine::PhysicsHit& hit,
                         float damageAmt, const glm::vec3& direction, engine::Transform* camera,
                         engine::Transform* attacker, bool isHeadshot) override;

    bool givenUp() const { return givenUp_; }
    // The player asked to see the rest at once: the hit now, then normal speed.
    void Skip();

private:
    engine::Routine HoldAfterHit();
    void Arrive();
    void GiveUp();
    void ReleaseCamera();
    bool SkipAsked() const;

    engine::Ref<engine::Collider> target_;  // the stored hit's collider, while it exists
    bool givenUp_ = false;
    bool skipHold_ = false;
    bool isShort_ = false;     // the player's setting: shown faster
    float realFlown_ = 0.0f;   // real seconds of flight
    uint64_t firstFrame_ = 0;  // the frame of the shot: its own click is no skip
};

// A simpler bullet of the same kind: it does not move by itself, only
// faces its target; whatever enters its trigger ends the slowed time, and
// flesh takes the damage.
class CallRequiredFire : public engine::Behaviour, public SlowMotionShot {
public:
    engine::Ref<MissionControl> gp;
    bool isHitEnemy = false;
    engine::PhysicsHit hit;
    float damageAmt = 0.0f;
    glm::vec3 directionArg{0.0f};
    engine::Ref<engine::Transform> camera;
    engine::Ref<engine::Transform> myTransform;
    engine::Ref<kit::FirstPersonPlayer> player;

    void OnEnable() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;

    void setDamageValues(kit::FirstPersonPlayer* player, const engine::PhysicsHit& hit,
                         float damageAmt, const glm::vec3& direction, engine::Transform* camera,
                         engine::Transform* attacker, bool isHeadshot) override;

private:
    engine::Ref<engine::Collider> target_;
};

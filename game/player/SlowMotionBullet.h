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
class GamePlay;

// The bullet of a slow-motion shot: it flies from the player's camera rig
// to the body part the shot hit, faster and faster, and deals the shot's
// damage when it touches flesh; the kill plays out slowly, then normal
// speed, the HUD and enemy fire return. A bullet that finds no flesh in
// time, or whose target is gone, gives up and ends the slow motion.
class SlowMotionBullet : public engine::Behaviour, public SlowMotionShot {
public:
    float maxLifetime = 5.0f;  // seconds of game time
    float lifetime = 0.0f;
    float maxSpeed = 30.0f;  // world units per second
    float accel = 20.0f;     // world units per second, per second
    float speed = 0.0f;
    engine::Ref<GamePlay> gp;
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

    void OnEnable() override;
    void Start() override;
    void FixedUpdate() override;
    void OnTriggerEnter(engine::Collider& other) override;

    void setDamageValues(kit::FirstPersonPlayer* player, const engine::PhysicsHit& hit,
                         float damageAmt, const glm::vec3& direction, engine::Transform* camera,
                         engine::Transform* attacker, bool isHeadshot) override;

    bool givenUp() const { return givenUp_; }

private:
    engine::Routine HoldAfterHit();
    void GiveUp();

    engine::Ref<engine::Collider> target_;  // the stored hit's collider, while it exists
    bool givenUp_ = false;
};

// A simpler bullet of the same kind: it does not move by itself, only
// faces its target; whatever enters its trigger ends the slowed time, and
// flesh takes the damage.
class CallRequiredFire : public engine::Behaviour, public SlowMotionShot {
public:
    engine::Ref<GamePlay> gp;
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

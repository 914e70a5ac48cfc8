#pragma once

#include <glm/glm.hpp>

namespace engine {
class Transform;
struct PhysicsHit;
}  // namespace engine
namespace kit {
class FirstPersonPlayer;
}

// What the player's gun hands a slow-motion bullet it has just created:
// the shot's hit, damage and direction, who fired, and whether it was a
// head shot. The bullet behaviour on the gun's `slowMotionBullet`
// template implements it; a template without one flies no bullet.
class SlowMotionShot {
public:
    virtual ~SlowMotionShot() = default;
    virtual void setDamageValues(kit::FirstPersonPlayer* player, const engine::PhysicsHit& hit,
                                 float damageAmt, const glm::vec3& direction,
                                 engine::Transform* camera, engine::Transform* attacker,
                                 bool isHeadshot) = 0;
};

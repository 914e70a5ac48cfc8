#pragma once

#include <glm/glm.hpp>

namespace engine {
class Collider;
class World;
struct PhysicsHit;
}  // namespace engine

namespace kit {

// What the kit's shooters (the player's weapons, enemy gunfire, explosives
// and mines) show of a shot: the game implements it once on the player's
// weapon rig, and the kit finds it there. Without one, shots show nothing.
class ShotEffects {
public:
    virtual ~ShotEffects() = default;

    // An impact burst and hit sound at `point`. `npcAttack` is true for
    // enemy shots; `meleeAttack` selects melee sounds.
    virtual bool ImpactEffects(engine::Collider& hit, const glm::vec3& point, bool npcAttack,
                               bool meleeAttack, const glm::vec3& normal) = 0;
    // A bullet mark stuck to the hit object.
    virtual void BulletMarks(const engine::PhysicsHit& hit, bool meleeAttack) = 0;
    virtual void BulletTracers(const glm::vec3& direction, const glm::vec3& position,
                               float tracerDist, float tracerDistSwim, bool isPlayer) = 0;
    virtual void ExplosionEffect(const glm::vec3& position) = 0;
};

// The scene's effects, or null.
ShotEffects* FindShotEffects(engine::World& world);

}  // namespace kit

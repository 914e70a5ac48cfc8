#pragma once

#include <glm/glm.hpp>

#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace engine {
class Renderer;
class World;
}  // namespace engine

namespace kit {

class HealthBase;

// What one blast does around its centre: the explosion burst, damage to
// characters, the player, breakables and other explosives within `radius`
// (falling off to 0 at the edge), and a push on loose bodies.
struct Blast {
    glm::vec3 position{0.0f};
    float radius = 7.0f;    // world units
    float damage = 200.0f;  // at the centre
    float force = 600.0f;   // push at the centre
    engine::Transform* attacker = nullptr;
    bool byPlayer = false;
};
// `showBurst`: the blast shows the explosion burst itself (mines do; an
// explosive object showed its own when its mesh went).
void Explode(engine::World& world, const Blast& blast, const engine::GameObject* source,
             bool showBurst = true);

// A barrel, crate or vehicle that explodes after enough damage. The
// detonation is a routine: after `damageDelay` the burst shows at the body
// and its mesh goes, the blast deals its damage around, and then the body
// is out of play (switched off, or with `removeDelay` set no longer solid
// and removed that long after). The game may write its own detonation from
// the same steps.
class ExplosiveObject : public engine::Behaviour {
public:
    float hitPoints = 30.0f;
    float radius = 7.0f;
    float explosionDamage = 200.0f;
    float explosionForce = 600.0f;
    float damageDelay = 0.0f;   // seconds of game time from the killing damage to the blast
    float removeDelay = -1.0f;  // seconds from the blast to the removal; below 0: switched off
    engine::AudioClip explosionSnd;
    engine::Ref<engine::Renderer> mesh;  // the body's look; this object's renderer when unset
    // Stands for the object among the living characters (a vehicle that
    // shows on the overlay): its health follows the hit points and it dies
    // at the detonation. Optional.
    engine::Ref<HealthBase> health;

    void Awake() override;

    void ApplyDamage(float amount);
    // Starts the detonation now (once).
    void Detonate();
    bool detonated() const { return detonated_; }

protected:
    // Waits the damage delay, Burst, Blast, AfterDetonation.
    virtual engine::Routine Detonation();
    // The explosion burst at the body; its mesh is hidden.
    void Burst();
    // The explosion sound (pitch drawn from 0.75 to 1 times the time scale)
    // and the damage and push around.
    void Blast();
    // Out of play: switched off, or no longer solid and removed after `removeDelay`.
    void AfterDetonation();
    // After the blast, in the default detonation; the game adds its own rules here.
    virtual void OnDetonate() {}

private:
    void FollowHitPoints();

    bool detonated_ = false;
};

}  // namespace kit

#pragma once

#include <glm/glm.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace engine {
class World;
}

namespace kit {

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
void Explode(engine::World& world, const Blast& blast, const engine::GameObject* source);

// A barrel or crate that explodes after enough damage.
class ExplosiveObject : public engine::Behaviour {
public:
    float hitPoints = 30.0f;
    float radius = 7.0f;
    float explosionDamage = 200.0f;
    float explosionForce = 600.0f;

    void ApplyDamage(float amount);
    // Explodes now (once) and hides the object.
    void Detonate();
    bool detonated() const { return detonated_; }

protected:
    // After the blast; the game adds its own rules here.
    virtual void OnDetonate() {}

private:
    bool detonated_ = false;
};

}  // namespace kit

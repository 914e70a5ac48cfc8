#pragma once

#include <glm/glm.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/physics/PhysicsTypes.h"
#include "kits/third_person/Hit.h"

namespace kit {

// A bullet in flight. At launch it finds what it will hit; it then moves
// Speed × Δt a frame and, on arriving, delivers the hit message once and is
// removed.
class Projectile : public engine::Behaviour {
public:
    float Speed = 10.0f;  // world units per second of game time
    float MaxDistance = 100.0f;

    // State, set at launch.
    glm::vec3 Direction{0.0f, 0.0f, 1.0f};
    float DistanceToHit = 0.0f;  // 0 when nothing is in the way
    float DistanceTravelled = 0.0f;
    engine::Ref<engine::GameObject> HitObject;
    Hit HitRecord;

    // Aims from where it is along `direction`, ignoring the attacker.
    void Launch(const glm::vec3& direction, float damage, engine::GameObject* attacker,
                engine::LayerMask mask);
    void Update() override;
    // Whether launch found something to hit (the object may be gone since).
    bool HasHit() const { return hasHit_; }

protected:
    // Arrival: the hit message to the hit object, then gone.
    virtual void Arrive();
    // Off the field: back to its gun's pool, or destroyed when it has none.
    void Retire();

private:
    friend class Gun;
    bool hasHit_ = false;
    bool pooled_ = false;
};

}  // namespace kit

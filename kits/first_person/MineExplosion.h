#pragma once

#include "engine/core/Behaviour.h"

namespace engine {
class Collider;
}

namespace kit {

// A mine: a character (layers 11, 13, 20) stepping into its trigger volume,
// or a shot, sets it off.
class MineExplosion : public engine::Behaviour {
public:
    float radius = 5.0f;
    float explosionDamage = 300.0f;
    float explosionForce = 600.0f;

    void OnTriggerEnter(engine::Collider& other) override;
    // A shot: the amount is ignored, any hit sets it off.
    void ApplyDamage(float amount);
    void Detonate();
    bool detonated() const { return detonated_; }

protected:
    virtual void OnDetonate() {}

private:
    bool detonated_ = false;
};

}  // namespace kit

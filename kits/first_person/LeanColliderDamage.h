#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace kit {

class FirstPersonPlayer;
class Walker;

// The collider that stands in for the player's head while leaning out of
// cover. Damage it takes reaches the player only while the walker leans.
class LeanColliderDamage : public engine::Behaviour {
public:
    engine::Ref<FirstPersonPlayer> player;  // found in the parents when not set
    engine::Ref<Walker> walker;             // found in the parents when not set
    float damageMultiplier = 1.0f;

    void Awake() override;
    void ApplyDamage(float amount);
    float damageTaken() const { return damageTaken_; }

private:
    float damageTaken_ = 0.0f;
};

}  // namespace kit

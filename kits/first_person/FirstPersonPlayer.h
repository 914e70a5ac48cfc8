#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace kit {

class HealthBase;
class Walker;

// The first-person player: the damage operation and the hit marker. It
// keeps no hit points of its own: damage lowers the rig's one health pool
// (the third-person character's health), so the health bar, the bonuses
// and the revive all act on the same number.
class FirstPersonPlayer : public engine::Behaviour {
public:
    engine::Ref<HealthBase> healthPool;         // found in the parents when not set
    engine::Ref<Walker> walker;                 // found on this object when not set
    engine::Ref<engine::GameObject> weaponObj;  // the weapon rig (carries the shot effects)
    float hitMarkerTime = 0.3f;                 // seconds of game time the marker shows

    void Awake() override;

    // Lowers the health pool by `amount` (nothing when it is absent or
    // already empty). `attacker` may be null.
    void ApplyDamage(float amount, engine::Transform* attacker, bool isMeleeAttack);
    // The player's shot landed on something that takes damage.
    void UpdateHitTime();

    double hitTime() const { return hitTime_; }
    float hitPoints() const;
    float lastDamage() const { return lastDamage_; }
    engine::Transform* lastAttacker() const { return lastAttacker_.get(); }
    int damageCount() const { return damageCount_; }

private:
    double hitTime_ = -1e9;
    float lastDamage_ = 0.0f;
    engine::Ref<engine::Transform> lastAttacker_;
    int damageCount_ = 0;
};

}  // namespace kit

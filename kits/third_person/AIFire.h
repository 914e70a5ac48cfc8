#pragma once

#include <glm/glm.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/physics/PhysicsTypes.h"
#include "kits/PhysicsLayers.h"
#include "kits/third_person/CharacterMotor.h"

namespace kit {

class CharacterMotor;

// The AI's trigger finger: while it is told to fire at a target it aims,
// checks its line of fire, and fires bursts through the motor, reloading
// when empty. Games gate it through the two hooks.
class AIFire : public engine::Behaviour {
public:
    int BurstSize = 3;
    float BurstInterval = 0.15f;  // seconds between shots of a burst
    float BurstCooldown = 1.5f;   // seconds between bursts
    engine::LayerMask ObstacleMask = engine::LayerBit(layer::kWorld);

    void Awake() override;
    void Update() override;

    // Orders from the AI controller.
    void FireAt(const glm::vec3& aimPoint) {
        isFiring_ = true;
        aimPoint_ = aimPoint;
    }
    void StopFiring() { isFiring_ = false; }
    bool IsFiring() const { return isFiring_; }

    // Fire-cycle timer (seconds until the next shot may go) and burst count,
    // visible for tests.
    float FireCycleTimer() const { return fireCycle_; }
    int ShotsInBurst() const { return shotsInBurst_; }

protected:
    // Whether the line-of-fire obstruction test is made now (false: clear).
    virtual bool ShouldCheckLineOfFire() const { return true; }
    // Whether the trigger may be pulled now, after the package's own checks.
    virtual bool MayPullTrigger() const { return true; }
    CharacterMotor* Motor() const { return motor_.get(); }

private:
    bool LineOfFireClear() const;
    void EndBurst();

    engine::Ref<CharacterMotor> motor_;
    bool isFiring_ = false;
    glm::vec3 aimPoint_{0.0f};
    float fireCycle_ = 0.0f;
    int shotsInBurst_ = 0;
};

}  // namespace kit

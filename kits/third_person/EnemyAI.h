#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace kit {

class CharacterMotor;
class AIFire;
class Actor;
class HealthBase;

// A soldier that holds its position, takes cover, and fires at the nearest
// living character of another side within its sight range.
class EnemyAI : public engine::Behaviour {
public:
    float SightRange = 80.0f;           // world units
    float AimHeight = 1.4f;             // aim this high above the target's position
    float TargetSearchInterval = 0.5f;  // seconds

    void Awake() override;
    void Start() override;
    void Update() override;

    engine::GameObject* CurrentTarget() const { return target_.get(); }

private:
    // The nearest living, visible character of another side within sight.
    void FindTarget();

    engine::Ref<CharacterMotor> motor_;
    engine::Ref<AIFire> fire_;
    engine::Ref<Actor> actor_;
    engine::Ref<engine::GameObject> target_;
    engine::Ref<HealthBase> targetHealth_;
    float searchLeft_ = 0.0f;
};

}  // namespace kit

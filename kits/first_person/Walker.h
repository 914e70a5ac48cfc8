#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
}

namespace kit {

// The first-person walker's posture. Enemies read it to aim (a crouched or
// prone player is aimed at without the eye-height raise), the weapon
// effects read the breath state (under water).
class Walker : public engine::Behaviour {
public:
    enum class Stance { Stand, Crouch, Prone };

    float standEyeHeight = 1.6f;              // world units above the feet
    float crouchEyeHeight = 0.9f;             // world units
    float proneEyeHeight = 0.3f;              // world units
    float capsuleHeight = 1.8f;               // world units: the body's standing height
    engine::Ref<engine::GameObject> leanObj;  // the collider that stands in for a leaning head
    bool holdingBreath = false;               // under water
    bool leaning = false;                     // leaning out of cover

    Stance stance() const { return stance_; }
    void SetStance(Stance s) { stance_ = s; }
    bool crouched() const { return stance_ == Stance::Crouch; }
    bool prone() const { return stance_ == Stance::Prone; }
    // Stand → crouch → stand; from prone the walker stands up.
    void ToggleCrouch();
    float EyeHeight() const;

private:
    Stance stance_ = Stance::Stand;
};

}  // namespace kit

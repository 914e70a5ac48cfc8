#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace kit {
class CharacterMotor;
class ThirdPersonController;
class ThirdPersonInput;
}  // namespace kit

// On-screen test controls for the player character: fire, zoom, reload and
// grenade buttons wired straight to the controller, its input and its motor.
class TestScript : public engine::Behaviour {
public:
    engine::Ref<kit::ThirdPersonController> playerController;
    engine::Ref<kit::ThirdPersonInput> playerInput;
    engine::Ref<kit::CharacterMotor> characterMotor;

    void Start() override;

    void OnFireButtonDown();
    void OnFireButtonUp();
    void OnZoomButton();
    void OnReloadButtonUp();
    void OnGrenadeUp();
};

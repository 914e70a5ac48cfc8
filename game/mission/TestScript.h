#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace kit {
class CharacterMotor;
class ThirdPersonController;
class ThirdPersonInput;
}  // namespace kit

// On-screen test controls for the player character: fire, zoom, reload and
// grenade buttons. They press the engine's input like any other control;
// the character reads them from there.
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

private:
    bool zoomOn_ = false;  // the zoom button toggles
};

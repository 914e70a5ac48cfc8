#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace kit {

class CameraControl;
class Walker;
class WeaponList;

// The player's first-person controls, read only from the engine's input:
// fire (held for automatic weapons, each press for semi-automatic ones),
// reload, zoom (held), crouch, and the weapon choice (next, previous, the
// grenade, a gun slot: catalogue gun i is weapon slot i + `gunSlotOffset`).
// Nothing is read while the game is paused.
class FirstPersonInput : public engine::Behaviour {
public:
    engine::Ref<WeaponList> weaponList;        // found on this object when not set
    engine::Ref<CameraControl> cameraControl;  // found in the parents when not set
    engine::Ref<Walker> walker;                // the list's player's when not set
    int gunSlotOffset = 2;

    void Start() override;
    void Update() override;

    bool zoomed() const { return zoomed_; }

private:
    bool zoomed_ = false;
};

}  // namespace kit

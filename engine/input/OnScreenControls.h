#pragma once

#include "engine/core/Behaviour.h"

namespace engine {

// HUD buttons that act as the player's controls: a button bound to one of
// these handlers feeds the world's input the way a key would, so the kits
// see it on the next frame like any other input.
class OnScreenControls : public Behaviour {
public:
    // A gun button: chooses inventory slot `slot`.
    void SelectGun(int slot);
};

}  // namespace engine

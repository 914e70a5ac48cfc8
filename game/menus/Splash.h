#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

// The first scene: keeps the menu music playing through every scene after
// it, shows the banner and moves on to the main menu after `time` seconds.
class Splash : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> menuSound;  // the music object, named "MenuSound"
    float time = 2.0f;                          // seconds of game time the splash stays

    void Start() override;
    // The banner, then the main menu.
    void Method();
};

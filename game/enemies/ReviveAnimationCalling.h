#pragma once

#include "engine/core/Behaviour.h"

// Lets an animation event open the mission-failed panel.
class ReviveAnimationCalling : public engine::Behaviour {
public:
    void CallFromAnimation();
};

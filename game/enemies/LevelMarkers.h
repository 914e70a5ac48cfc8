#pragma once

#include "engine/core/Behaviour.h"

// Markers the mission scenes may hold; neither does anything.
class LookingTowardsEnemy : public engine::Behaviour {
public:
    void Start() override {}
};
class SetShader : public engine::Behaviour {};

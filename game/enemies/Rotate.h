#pragma once

#include <glm/glm.hpp>

#include "engine/core/Behaviour.h"

// A turntable: turns its object about the vertical axis at 100 degrees per
// second of game time.
class Rotate : public engine::Behaviour {
public:
    glm::vec3 angle{0.0f};  // the object's rotation, Euler degrees

    void Start() override;
    void Update() override;
};

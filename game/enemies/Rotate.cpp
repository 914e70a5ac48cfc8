/*
 * Adds to a stored angle and writes it back each frame, overwriting rotations set elsewhere after
 * Start.
 */
#include "game/enemies/Rotate.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace {
constexpr float kTurnSpeed = 100.0f;  // degrees per second
}  // namespace

void Rotate::Start() {
    angle = transform().eulerAngles();
}

void Rotate::Update() {
    angle.y += time().deltaTime * kTurnSpeed;
    transform().SetEulerAngles(angle);
}

#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Routine.h"

// On a helicopter's wreck: five seconds after it first touches anything that
// is not itself a crashed helicopter, the wreck is gone. A wreck that never
// lands stays.
class DestroyCrashedHelicopter : public engine::Behaviour {
public:
    static constexpr float kStay = 5.0f;  // seconds of game time after a contact

    void OnCollisionEnter(const engine::Collision& collision) override;
    engine::Routine WaitForDestroy();
};

#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {
class Animator;
}
class CivilianMovement;

// The lock of a prison door. The lock object also carries the character
// health with its prison-door role and a motor whose alive flag says the
// lock is still on; shooting the lock off opens the door and sends the
// prisoners running.
class DoorLock : public engine::Behaviour {
public:
    std::vector<engine::Ref<CivilianMovement>> civilians;  // the prisoners behind the door
    engine::Ref<engine::Animator> prisonDoor;  // the door's animation, off until released

    void Awake() override;

    // Hides the lock so it can no longer be hit, lets the door's animation
    // run, and sends the prisoners off a second later.
    void AskCiviliansToRun();
    engine::Routine Wait();
};

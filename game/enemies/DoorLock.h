#pragma once

#include "engine/core/Behaviour.h"

// The lock of a prison door. For now only what the prison-door death rule
// of CharacterHealth needs: the lock counts as "alive" until it has been shot
// off, and releasing it happens once. The door animation and the prisoners'
// run come with the level props.
class DoorLock : public engine::Behaviour {
public:
    // The lock's motor-alive state: true until the lock is released.
    bool IsAlive = true;

    // Opens the door and lets the prisoners run. So far it only takes the
    // lock's colliders out of the world, so it cannot be hit again.
    void AskCiviliansToRun();
};

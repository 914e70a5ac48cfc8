#pragma once

#include <string>

#include "engine/core/Behaviour.h"

// Chooses the player's animation set by mission: lying prone in the
// missions that ask for it, standing in all others.
class SniperPronePosition : public engine::Behaviour {
public:
    std::string normalController;  // animation controllers, by name
    std::string proneController;

    void Awake() override;

    // Whether mission `levelNo` is played lying prone.
    static bool IsProneMission(int levelNo);
};

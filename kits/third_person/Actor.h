#pragma once

#include "engine/core/Behaviour.h"

namespace kit {

// A character's side in a fight. Characters on the same side do not fight.
class Actor : public engine::Behaviour {
public:
    // The player's side is 0 by convention of our content; a side below 0
    // is nobody's target (prisoners, a door's lock).
    int Side = 0;
    bool IsAlive = true;
};

}  // namespace kit

#pragma once

#include "engine/core/Behaviour.h"

namespace kit {

// A character's side in a fight. Characters on the same side do not fight.
class Actor : public engine::Behaviour {
public:
    int Side = 0;  // the player's side is 0 by convention of our content
    bool IsAlive = true;
};

}  // namespace kit

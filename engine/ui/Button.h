#pragma once

#include "engine/content/Event.h"
#include "engine/ui/Selectable.h"

namespace engine {

// A pressable control. The scene binds `onClick` to behaviour methods by
// name; code may add listeners. A tap or `Click(world, path)` presses it.
class Button : public Selectable {
public:
    Event onClick;
};

}  // namespace engine

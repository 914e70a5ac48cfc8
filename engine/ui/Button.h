#pragma once

#include "engine/content/Event.h"
#include "engine/ui/Selectable.h"

namespace engine {

// A pressable control. The scene binds `onClick` to behaviour methods by
// name; code may add listeners.
class Button : public Selectable {
public:
    Event onClick;

    // Presses it as a tap would: runs `onClick` only if a tap could reach
    // it now (see Selectable::Reachable). True if the handlers ran.
    bool Click();
};

}  // namespace engine

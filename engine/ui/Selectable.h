#pragma once

#include "engine/core/Behaviour.h"

namespace engine {

// What a press or drag on a control came to.
enum class ClickResult {
    Clicked,          // it reached the control
    NotFound,         // no object at that path
    Hidden,           // the object is hidden, or the control or its canvas is switched off
    NotInteractable,  // the control, or a canvas group above it, refuses input
    NoButton,         // the object has no control of the asked kind
};
const char* ToString(ClickResult result);

// Base of the controls a pointer can use: buttons, sliders, scroll bars.
class Selectable : public Behaviour {
public:
    bool interactable = true;

    // Its own switch and every enabled canvas group above it allow input
    // (the window greys it out otherwise).
    bool IsInteractable() const;
    // Whether a tap would reach it now: Clicked if it would, otherwise why not.
    ClickResult Reachable() const;
};

}  // namespace engine

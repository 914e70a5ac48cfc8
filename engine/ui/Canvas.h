#pragma once

#include <glm/vec2.hpp>

#include "engine/core/Behaviour.h"

namespace engine {

class GameObject;

// The root of a UI tree. Layout is authored in canvas units at
// `referenceResolution` and scaled to the screen, weighing the width and
// height ratios by `matchWidthOrHeight`. Switched off, nothing under it is
// drawn or can be pressed.
class Canvas : public Behaviour {
public:
    glm::vec2 referenceResolution{1280.0f, 720.0f};  // canvas units
    float matchWidthOrHeight = 0.5f;                 // 0 follows the width, 1 the height
    int sortingOrder = 0;                            // higher draws on top

    // Screen pixels per canvas unit on a screen of `screenSize` pixels.
    float ScaleFactor(glm::vec2 screenSize) const;

    // The outermost canvas on `go` or above it, or null.
    static Canvas* RootOf(const GameObject& go);
};

}  // namespace engine

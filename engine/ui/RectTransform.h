#pragma once

#include <glm/vec2.hpp>

#include "engine/core/Component.h"

namespace engine {

// An axis-aligned rectangle: `position` is its lower-left corner.
struct Rect {
    glm::vec2 position{0.0f};
    glm::vec2 size{0.0f};

    glm::vec2 min() const { return position; }
    glm::vec2 max() const { return position + size; }
    glm::vec2 center() const { return position + size * 0.5f; }
    bool Contains(glm::vec2 p) const {
        return p.x >= position.x && p.y >= position.y && p.x <= position.x + size.x &&
               p.y <= position.y + size.y;
    }
};

// Layout of a UI element inside its parent's rectangle. Anchors are
// fractions of the parent rectangle; the pivot is a fraction of this one.
// With both anchors at one point, `sizeDelta` is the size and
// `anchoredPosition` the pivot's offset from that point; with stretched
// anchors `sizeDelta` is added to the anchored span. Values are canvas units.
// Rotation and scale of the transform are not part of the layout.
class RectTransform : public Component {
public:
    glm::vec2 anchorMin{0.5f, 0.5f};
    glm::vec2 anchorMax{0.5f, 0.5f};
    glm::vec2 pivot{0.5f, 0.5f};
    glm::vec2 anchoredPosition{0.0f, 0.0f};
    glm::vec2 sizeDelta{100.0f, 100.0f};

    // This element's rectangle placed inside `parent`.
    Rect PlaceIn(const Rect& parent) const;

    // The rectangle in screen pixels (origin bottom-left, y up) on a screen
    // of `screenSize` pixels, through the parent chain up to the root
    // canvas and that canvas's scaling. Objects on the way without a
    // RectTransform pass their parent's rectangle through.
    Rect ScreenRect(glm::vec2 screenSize) const;
};

}  // namespace engine

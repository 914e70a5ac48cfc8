/*
 * Turns anchored layouts into rectangles: the recursion climbs to the root canvas, places each
 * child inside its parent's result, and the final one is scaled to pixels.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"

namespace engine {

namespace {

// The rectangle of `t` in canvas units; `rootObject` spans the whole canvas.
Rect LayoutOf(const Transform& t, const GameObject* rootObject, glm::vec2 canvasSize) {
    const GameObject& go = t.gameObject();
    if (&go == rootObject) return {{0.0f, 0.0f}, canvasSize};
    Rect parent =
        t.parent() ? LayoutOf(*t.parent(), rootObject, canvasSize) : Rect{{0.0f, 0.0f}, canvasSize};
    const auto* rt = go.GetComponent<RectTransform>();
    return rt ? rt->PlaceIn(parent) : parent;
}

}  // namespace

Rect RectTransform::PlaceIn(const Rect& parent) const {
    glm::vec2 lo = parent.position + parent.size * anchorMin;
    glm::vec2 hi = parent.position + parent.size * anchorMax;
    glm::vec2 size = hi - lo + sizeDelta;
    // With a 200-wide parent at 0, anchors and pivot at 0.5, offset 10 and sizeDelta 100, lo and
    // hi are both 100, the pivot lands at 110 and the rectangle runs from 60 to 160.
    glm::vec2 pivotAt = lo + (hi - lo) * pivot + anchoredPosition;
    return {pivotAt - size * pivot, size};
}

Rect RectTransform::ScreenRect(glm::vec2 screenSize) const {
    const Canvas* root = Canvas::RootOf(gameObject());
    float scale = root ? root->ScaleFactor(screenSize) : 1.0f;
    Rect r = LayoutOf(transform(), root ? &root->gameObject() : nullptr, screenSize / scale);
    return {r.position * scale, r.size * scale};
}

}  // namespace engine

#pragma once

#include <functional>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/ui/RectTransform.h"

namespace engine {

class Canvas;
class GameObject;
class Selectable;
class World;

// One shown UI element as the screen lays it out.
struct UiElement {
    GameObject* object = nullptr;
    Rect rect;           // screen pixels, origin bottom-left, y up
    float scale = 1.0f;  // pixels per canvas unit
    float alpha = 1.0f;  // what the canvas groups above leave of it
    bool blocksRaycasts = true;
};

// Walks the shown UI of every loaded scene in drawing order: canvases by
// sorting order (then scene order), each tree parent before children.
// Hidden objects, and everything under them, are skipped; so is a canvas
// that is switched off. The walker keeps its scratch lists between walks.
class UiLayout {
public:
    void Walk(World& world, glm::vec2 screenSize,
              const std::function<void(const UiElement&)>& visit);

    // The control a tap at `point` (screen pixels, y up) would reach: the
    // topmost shown image or text under it, or the nearest control above
    // that element, if a tap can reach it. Null over empty space or when
    // the topmost element belongs to no reachable control.
    Selectable* HitTest(World& world, glm::vec2 screenSize, glm::vec2 point);

private:
    void Visit(GameObject& go, const Rect& parentCanvasRect, float scale, float alpha, bool blocks,
               const std::function<void(const UiElement&)>& visit);

    std::vector<Canvas*> canvases_;
};

}  // namespace engine

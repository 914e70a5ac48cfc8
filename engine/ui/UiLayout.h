#pragma once

#include <type_traits>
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

// A callable borrowed for one walk: no copy and no allocation, so walking
// the UI every frame costs no heap.
class UiVisitor {
public:
    template <class F>
    requires(!std::is_same_v<std::remove_cvref_t<F>, UiVisitor>) UiVisitor(F&& f)
        : object_(const_cast<void*>(static_cast<const void*>(&f))),
          call_([](void* o, const UiElement& e) {
              (*static_cast<std::remove_reference_t<F>*>(o))(e);
          }) {}
    void operator()(const UiElement& e) const { call_(object_, e); }

private:
    void* object_;
    void (*call_)(void*, const UiElement&);
};

// Walks the shown UI of every loaded scene in drawing order: canvases by
// sorting order (then scene order), each tree parent before children.
// Hidden objects, and everything under them, are skipped; so is a canvas
// that is switched off. The walker keeps its scratch lists between walks.
class UiLayout {
public:
    void Walk(World& world, glm::vec2 screenSize, UiVisitor visit);

    // The control a tap at `point` (screen pixels, y up) would reach: the
    // topmost shown image or text under it, or the nearest control above
    // that element, if a tap can reach it. Null over empty space or when
    // the topmost element belongs to no reachable control.
    Selectable* HitTest(World& world, glm::vec2 screenSize, glm::vec2 point);

private:
    void Visit(GameObject& go, const Rect& parentCanvasRect, float scale, float alpha, bool blocks,
               UiVisitor visit);

    std::vector<Canvas*> canvases_;
};

}  // namespace engine

/*
 * Lays out the shown UI and finds the control under a point. Walk collects and orders the root
 * canvases, and Visit recurses through each tree, handing every child the rectangle, alpha and
 * blocking of the element above it. HitTest uses the same walk: later elements are drawn over
 * earlier ones, so the last match is the topmost. The canvas list is shared by all walks of one
 * UiLayout, so a visitor must not start another walk on it.
 */
#include "engine/ui/UiLayout.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace engine {

void UiLayout::Walk(World& world, glm::vec2 screenSize, UiVisitor visit) {
    canvases_.clear();
    world.FindObjectsOfType(canvases_);
    // Only root canvases lay out trees; nested ones ride along in their parent's.
    canvases_.erase(std::remove_if(canvases_.begin(), canvases_.end(),
                                   [](Canvas* c) {
                                       // RootOf ignores the enabled switch, so a canvas nested
                                       // under a switched-off one is not taken for a root.
                                       return !c->isActiveAndEnabled() ||
                                              Canvas::RootOf(c->gameObject()) != c;
                                   }),
                    canvases_.end());
    // By sorting order, equal ones in scene order; an insertion sort keeps
    // that order and, unlike a stable sort, needs no buffer from the heap.
    for (size_t i = 1; i < canvases_.size(); ++i)
        for (size_t j = i; j > 0 && canvases_[j]->sortingOrder < canvases_[j - 1]->sortingOrder;
             --j)
            std::swap(canvases_[j], canvases_[j - 1]);
    for (Canvas* canvas : canvases_) {
        const float scale = canvas->ScaleFactor(screenSize);
        // The screen in canvas units: 1920x1080 at scale 1.5 gives 1280x720.
        const Rect whole{{0.0f, 0.0f}, screenSize / scale};
        GameObject& root = canvas->gameObject();
        // The canvas itself spans the screen whatever its own layout says.
        CanvasGroup::Effect group = CanvasGroup::On(root);
        visit({&root, {{0.0f, 0.0f}, screenSize}, scale, group.alpha, group.blocksRaycasts});
        for (Transform* child : root.transform().children())
            Visit(child->gameObject(), whole, scale, 1.0f, true, visit);
    }
}

void UiLayout::Visit(GameObject& go, const Rect& parentCanvasRect, float scale, float alpha,
                     bool blocks, UiVisitor visit) {
    if (!go.activeInHierarchy()) return;
    Rect canvasRect = parentCanvasRect;
    if (const auto* rt = go.GetComponent<RectTransform>())
        canvasRect = rt->PlaceIn(parentCanvasRect);
    // A group multiplies what its parents leave, unless it ignores them.
    for (const auto& c : go.components()) {
        const auto* group = dynamic_cast<const CanvasGroup*>(c.get());
        if (!group || !group->enabled()) continue;
        // Inherited values are reset before the group's own apply: with 0.5 from above and an
        // alpha of 0.8, the element gets 0.8, not 0.4.
        if (group->ignoreParentGroups) {
            alpha = 1.0f;
            blocks = true;
        }
        alpha *= group->alpha;
        blocks = blocks && group->blocksRaycasts;
    }
    // Only the visitor's copy is in pixels. The recursion stays in canvas units, so the scale is
    // not applied twice.
    visit({&go, {canvasRect.position * scale, canvasRect.size * scale}, scale, alpha, blocks});
    for (Transform* child : go.transform().children())
        Visit(child->gameObject(), canvasRect, scale, alpha, blocks, visit);
}

Selectable* UiLayout::HitTest(World& world, glm::vec2 screenSize, glm::vec2 point) {
    GameObject* top = nullptr;
    Walk(world, screenSize, [&](const UiElement& e) {
        if (!e.blocksRaycasts || !e.rect.Contains(point)) return;
        const auto* image = e.object->GetComponent<Image>();
        const auto* text = e.object->GetComponent<Text>();
        // An element with no enabled image or text cannot catch a tap or cover what lies beneath.
        // Alpha is not considered, so a fully faded image still catches one.
        if ((image && image->enabled()) || (text && text->enabled())) top = e.object;
    });
    if (!top) return nullptr;
    for (Transform* t = &top->transform(); t; t = t->parent()) {
        if (auto* control = t->gameObject().GetComponent<Selectable>()) {
            // The search ends at the nearest control even when it refuses, so a tap on a locked
            // button does not fall through to a control further up.
            return control->Reachable() == ClickResult::Clicked ? control : nullptr;
        }
    }
    return nullptr;
}

}  // namespace engine

/*
 * Decides whether a control can take input, from its own switches, the canvases above it and the
 * combined canvas groups. Reachable tests for hidden causes before refusals, and its Clicked means
 * only that nothing stands in the way; no handler runs here.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"

namespace engine {

const char* ToString(ClickResult result) {
    switch (result) {
        case ClickResult::Clicked:
            return "Clicked";
        case ClickResult::NotFound:
            return "NotFound";
        case ClickResult::Hidden:
            return "Hidden";
        case ClickResult::NotInteractable:
            return "NotInteractable";
        case ClickResult::NoButton:
            return "NoButton";
    }
    return "?";
}

bool Selectable::IsInteractable() const {
    return interactable && CanvasGroup::On(gameObject()).interactable;
}

ClickResult Selectable::Reachable() const {
    if (!gameObject().activeInHierarchy() || !enabled()) return ClickResult::Hidden;
    // Looks at each canvas up the chain, not just the root, so switching off a nested one hides
    // its controls too.
    for (const Transform* t = &transform(); t; t = t->parent()) {
        const auto* canvas = t->gameObject().GetComponent<Canvas>();
        if (canvas && !canvas->enabled()) return ClickResult::Hidden;
    }
    CanvasGroup::Effect groups = CanvasGroup::On(gameObject());
    // Stricter than IsInteractable: a group that lets pointer hits through also refuses the tap.
    if (!interactable || !groups.interactable || !groups.blocksRaycasts)
        return ClickResult::NotInteractable;
    return ClickResult::Clicked;
}

}  // namespace engine

/*
 * Folds the canvas groups from an object up to its root into one combined effect.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/core/GameObject.h"

namespace engine {

CanvasGroup::Effect CanvasGroup::On(const GameObject& go) {
    Effect e;
    for (const Transform* t = &go.transform(); t; t = t->parent()) {
        const auto* g = t->gameObject().GetComponent<CanvasGroup>();
        if (!g || !g->enabled()) continue;
        e.alpha *= g->alpha;
        if (!g->interactable && !e.firstNotInteractable) e.firstNotInteractable = g;
        if (!g->blocksRaycasts && !e.firstNotBlocking) e.firstNotBlocking = g;
        e.interactable = e.interactable && g->interactable;
        e.blocksRaycasts = e.blocksRaycasts && g->blocksRaycasts;
        // Stops only after this group's own values are folded in. A disabled group was skipped
        // above, so it cannot cut the walk short.
        if (g->ignoreParentGroups) break;
    }
    return e;
}

}  // namespace engine

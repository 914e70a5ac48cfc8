#pragma once

#include "engine/core/Behaviour.h"

namespace engine {

class GameObject;

// Fades and locks a whole panel: every element on this object and below
// takes its alpha and is refused input while the group is not interactable
// or lets pointer hits through. Groups multiply down the tree until one
// ignores its parents. Switched off, a group has no effect.
class CanvasGroup : public Behaviour {
public:
    float alpha = 1.0f;  // 0-1
    bool interactable = true;
    bool blocksRaycasts = true;  // false: pointer hits pass through its elements
    bool ignoreParentGroups = false;

    // What the enabled groups on `go` and above it do to it.
    struct Effect {
        float alpha = 1.0f;
        bool interactable = true;
        bool blocksRaycasts = true;
        const CanvasGroup* firstNotInteractable = nullptr;  // nearest refusing group
        const CanvasGroup* firstNotBlocking = nullptr;
    };
    static Effect On(const GameObject& go);
};

}  // namespace engine

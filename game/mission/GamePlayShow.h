#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

namespace gameplay {

// Switches an object the mission controller holds on or off; an absent one
// is passed over.
inline void Show(const engine::Ref<engine::GameObject>& go, bool on) {
    if (go) go->SetActive(on);
}

}  // namespace gameplay

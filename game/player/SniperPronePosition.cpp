/*
 * Gives the animator its controller once, when the object awakes: the prone set if the current
 * level number is in a fixed list, the standing set otherwise.
 */
#include "game/player/SniperPronePosition.h"

#include <algorithm>
#include <array>

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Animator.h"
#include "game/core/GameConstantsLocal.h"

namespace {
constexpr std::array<int, 11> kProneMissions = {3, 7, 11, 15, 19, 23, 27, 31, 34, 37, 42};
}  // namespace

// The search does not rely on the list being sorted, and a number outside it, zero or negative
// included, means standing.
bool SniperPronePosition::IsProneMission(int levelNo) {
    return std::find(kProneMissions.begin(), kProneMissions.end(), levelNo) != kProneMissions.end();
}

void SniperPronePosition::Awake() {
    auto* animator = GetComponent<engine::Animator>();
    if (!animator) {
        log().Info(fmt::format("\"{}\" has no animator to give its prone or standing set.",
                               gameObject().Path()));
        return;
    }
    animator->controller = IsProneMission(GameConstantsLocal::Of(world()).LevelNo)
                               ? proneController
                               : normalController;
}

/*
 * Picks the current mission's child in Awake; the group calls then work within that child alone,
 * and with no container they count zero groups.
 */
#include "game/mission/LevelManager.h"

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/core/GameConstantsLocal.h"

void LevelManager::Awake() {
    const int mission = GameConstantsLocal::Of(world()).MissionIndex();
    if (mission >= 0 && mission < transform().childCount())
        targetsContainer.Reset(transform().GetChild(mission));
    else
        log().Info(fmt::format("\"{}\" has no enemy groups for mission {}.", gameObject().Path(),
                               GameConstantsLocal::Of(world()).LevelNo));
}

int LevelManager::GroupCount() const {
    return targetsContainer ? targetsContainer->childCount() : 0;
}

// Any index outside 0 to GroupCount() - 1 gives null, which EnableNextPoitn passes over.
engine::Transform* LevelManager::Group(int index) const {
    if (index < 0 || index >= GroupCount()) return nullptr;
    return targetsContainer->GetChild(index);
}

void LevelManager::EnableNextPoitn(int index) {
    if (engine::Transform* group = Group(index)) group->gameObject().SetActive(true);
}

/*
 * Steps the mission through its firing points, with `count` as the one index shared by route
 * points, cover sets and enemy groups. Awake selects the mission's children and the current point,
 * and Start has the level manager enable the matching group. From then on FixedUpdate watches that
 * group and calls UpdateTarget once it has no children, which either opens the next point or
 * raises LevelCleared.
 */
#include "game/mission/TargetObjective.h"

#include <vector>

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/core/GameConstantsLocal.h"
#include "game/mission/LevelManager.h"
#include "game/mission/PlayerAutoMovement.h"
#include "game/player/CharacterHealth.h"

namespace {

engine::Transform* ChildOrNull(const engine::Transform* parent, int index) {
    if (!parent || index < 0 || index >= parent->childCount()) return nullptr;
    return parent->GetChild(index);
}

}  // namespace

void TargetObjective::Awake() {
    SetCoverSetActive(count, true);
    targetsContainer.Reset(
        ChildOrNull(&transform(), GameConstantsLocal::Of(world()).MissionIndex()));
    if (!targetsContainer)
        log().Info(fmt::format("\"{}\" has no route points for mission {}.", gameObject().Path(),
                               GameConstantsLocal::Of(world()).LevelNo));
    target.Reset(RoutePoint(count));
}

void TargetObjective::Start() {
    if (levelManager) levelManager->EnableNextPoitn(count);
}

void TargetObjective::FixedUpdate() {
    // Clearing the mission leaves `count` one past the last point. With 3 points and 3 groups it
    // ends at 3, and this test stops any further advance.
    if (!levelManager || count >= levelManager->GroupCount()) return;
    engine::Transform* group = levelManager->Group(count);
    // Membership is the child count, so a dead enemy still holds the point until
    // CharacterHealth::DetachAfterDeath unparents it.
    if (group && group->childCount() == 0) UpdateTarget();
}

void TargetObjective::UpdateTarget() {
    count += 1;
    const int points = RoutePointCount();
    if (count >= points) {
        GameConstantsLocal::Of(world()).LevelCleared = true;
        log().Info("Level Cleared.");
        return;
    }
    // `count` is already raised here, so the set left behind is `count - 1`.
    SetCoverSetActive(count - 1, false);
    SetCoverSetActive(count, true);
    target.Reset(RoutePoint(count));
    if (playerAutoMovement) playerAutoMovement->SetAgentDestination();
    if (!levelManager) return;
    levelManager->EnableNextPoitn(count);
    // With 4 points this holds at `count` 3, when the last group has just been enabled.
    if (count == points - 1) {
        if (engine::Transform* group = levelManager->Group(count)) CountLastPointEnemies(*group);
    }
}

void TargetObjective::CountLastPointEnemies(engine::Transform& group) {
    // Allies count too: only the player, civilians and prison doors are left out.
    std::vector<CharacterHealth*> healths;
    group.gameObject().GetComponentsInChildren(healths);
    for (CharacterHealth* h : healths)
        if (!h->IsPlayer && !h->IsCivilian && !h->IsPrisonDoor)
            GameConstantsLocal::Of(world()).enemiesToBeKilledLastPoint += 1;
}

int TargetObjective::RoutePointCount() const {
    return targetsContainer ? targetsContainer->childCount() : 0;
}

engine::Transform* TargetObjective::RoutePoint(int index) const {
    return ChildOrNull(targetsContainer.get(), index);
}

void TargetObjective::SetCoverSetActive(int index, bool active) {
    engine::Transform* mission =
        ChildOrNull(coverManager.get(), GameConstantsLocal::Of(world()).MissionIndex());
    if (engine::Transform* set = ChildOrNull(mission, index)) set->gameObject().SetActive(active);
}

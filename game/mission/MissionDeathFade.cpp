/*
 * Ends a running mission as failed, setting isEnd before ShowFailedPanel runs.
 */
#include "game/mission/MissionDeathFade.h"

#include "engine/core/World.h"
#include "game/mission/GamePlay.h"

void MissionDeathFade::OnFadedOut() {
    GamePlay* gp = world().FindObjectOfType<GamePlay>();
    if (!gp || gp->isEnd) return;
    gp->isEnd = true;
    gp->ShowFailedPanel();
}

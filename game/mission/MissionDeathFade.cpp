/*
 * Ends a running mission through MissionControl, whose isEnd flag keeps a second fade from
 * repeating it.
 */
#include "game/mission/MissionDeathFade.h"

#include "engine/core/World.h"
#include "game/core/MissionControl.h"

void MissionDeathFade::OnFadedOut() {
    MissionControl* gp = world().FindObjectOfType<MissionControl>();
    if (!gp || gp->isEnd) return;
    gp->isEnd = true;
    gp->ShowFailedPanel();
}

/*
 * Hands an animation event on to the world's MissionControl, looked up at each call; without one
 * the event does nothing.
 */
#include "game/enemies/ReviveAnimationCalling.h"

#include "engine/core/World.h"
#include "game/core/MissionControl.h"

void ReviveAnimationCalling::CallFromAnimation() {
    if (auto* gamePlay = world().FindObjectOfType<MissionControl>()) gamePlay->ShowFailedPanel();
}

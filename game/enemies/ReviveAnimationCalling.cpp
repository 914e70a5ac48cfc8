/*
 * Opens the failed panel of the world's GamePlay; without one it does nothing.
 */
#include "game/enemies/ReviveAnimationCalling.h"

#include "engine/core/World.h"
#include "game/mission/GamePlay.h"

void ReviveAnimationCalling::CallFromAnimation() {
    if (auto* gamePlay = world().FindObjectOfType<GamePlay>()) gamePlay->ShowFailedPanel();
}

#include "game/player/CivilianMovement.h"

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

void CivilianMovement::Start() {
    PrepareWalk();
    if (!targetToMove)
        log().Info(fmt::format(
            "The civilian \"{}\" has no destination (targetToMove): released, it stays where it "
            "stands.",
            gameObject().Path()));
    StartRoutine(StartDelay());
}

engine::Routine CivilianMovement::StartDelay() {
    // Unlike the player's, it starts no walk: the civilian idles until the
    // door releases it.
    co_await engine::Wait(0.0f);
    startDelay = false;
}

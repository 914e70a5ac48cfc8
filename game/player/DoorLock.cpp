/*
 * Opens a prison door once its lock is shot off and sends the civilians behind it on their way.
 * AskCiviliansToRun does the visible part at once, then starts Wait, which releases the civilians
 * one second later.
 */
#include "game/player/DoorLock.h"

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/render/Animator.h"
#include "engine/render/Renderer.h"
#include "game/player/CivilianMovement.h"

void DoorLock::Awake() {
    if (!prisonDoor)
        log().Info(fmt::format(
            "The door lock \"{}\" has no door to open (prisonDoor); shot off, it only lets its "
            "civilians run.",
            gameObject().Path()));
}

void DoorLock::AskCiviliansToRun() {
    if (auto* mesh = GetComponent<engine::Renderer>()) mesh->SetEnabled(false);
    if (auto* box = GetComponent<engine::BoxCollider>()) box->SetEnabled(false);
    if (prisonDoor) prisonDoor->SetEnabled(true);
    world().Emit(fmt::format("door: {} opened", gameObject().Path()));
    StartRoutine(Wait());
}

engine::Routine DoorLock::Wait() {
    co_await engine::Wait(1.0f);
    int released = 0;
    for (const auto& civilian : civilians) {
        // Empty references are skipped and not counted, so three entries with one empty report 2
        // released.
        if (!civilian) continue;
        civilian->SetAgentDestination();
        ++released;
    }
    world().Emit(fmt::format("civilians: {} released by {}", released, gameObject().Path()));
}

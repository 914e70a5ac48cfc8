/*
 * Ties the automatic walk to the mission: the sequencer's current route point is the destination,
 * and the two movement hooks switch camera freedom and damage as a pair.
 */
#include "game/mission/PlayerAutoMovement.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "game/core/GameConstantsLocal.h"
#include "game/mission/TargetObjective.h"
#include "kits/third_person/ThirdPersonController.h"
#include "kits/third_person/ThirdPersonInput.h"

void PlayerAutoMovement::Start() {
    thirdPersonInput.Reset(GetComponent<kit::ThirdPersonInput>());
    thirdPersonController.Reset(GetComponent<kit::ThirdPersonController>());
    PrepareWalk();
    StartRoutine(StartDelay());
}

engine::Routine PlayerAutoMovement::StartDelay() {
    co_await engine::Wait(0.0f);
    startDelay = false;
    log().Info("start delay.");
    SetAgentDestination();
}

// Reads the sequencer's point afresh on each call, so a new point needs no copying here; null
// without a sequencer or a current point.
engine::Transform* PlayerAutoMovement::Target() const {
    return targetObjective ? targetObjective->target.get() : nullptr;
}

void PlayerAutoMovement::OnStartedMoving() {
    if (thirdPersonController) thirdPersonController->ClearFireInput();
    if (thirdPersonInput) thirdPersonInput->FreeCameraRotation = false;
    // The flag belongs to the world, so damage stays off until OnStoppedMoving sets it back.
    GameConstantsLocal::Of(world()).ApplyDamage = false;
}

void PlayerAutoMovement::OnStoppedMoving() {
    if (thirdPersonInput) thirdPersonInput->FreeCameraRotation = true;
    GameConstantsLocal::Of(world()).ApplyDamage = true;
}

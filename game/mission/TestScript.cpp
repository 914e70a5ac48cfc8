#include "game/mission/TestScript.h"

#include <fmt/format.h>

#include "engine/core/World.h"
#include "kits/third_person/CharacterMotor.h"
#include "kits/third_person/Gun.h"
#include "kits/third_person/ThirdPersonController.h"
#include "kits/third_person/ThirdPersonInput.h"

void TestScript::Start() {
    if (!playerController) return;
    const auto& weapons = playerController->Weapons;
    if (weapons.size() > 1) {
        playerController->EquipRequest = weapons[1];
    } else {
        log().Info(fmt::format(
            "The player's inventory has {} guns; the test controls leave the gun as it is.",
            weapons.size()));
    }
}

void TestScript::OnFireButtonDown() {
    if (playerController) playerController->FireInput = true;
    if (characterMotor && characterMotor->HasGrenadeInHand()) characterMotor->InputThrowGrenade();
}

void TestScript::OnFireButtonUp() {
    if (playerController) playerController->FireInput = false;
}

void TestScript::OnZoomButton() {
    if (!playerInput) return;
    // Zoom and scope go together.
    const bool on = !playerInput->ZoomInput;
    playerInput->ZoomInput = on;
    playerInput->ScopeInput = on;
}

void TestScript::OnReloadButtonUp() {
    if (characterMotor) characterMotor->InputReload();
}

void TestScript::OnGrenadeUp() {
    if (characterMotor) characterMotor->InputTakeGrenade();
}

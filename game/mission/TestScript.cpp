/*
 * Maps button callbacks onto input actions: fire stays pressed between down and up, zoom toggles,
 * and reload and grenade are single taps. At start it asks the controller to equip the weapon at
 * index 1.
 */
#include "game/mission/TestScript.h"

#include <fmt/format.h>

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "kits/third_person/Gun.h"
#include "kits/third_person/ThirdPersonController.h"

using engine::InputAction;

void TestScript::Start() {
    if (!playerController) return;
    const auto& weapons = playerController->Weapons;
    // Index 1 exists only from two weapons up; with fewer, EquipRequest is left untouched.
    if (weapons.size() > 1) {
        playerController->EquipRequest = weapons[1];
    } else {
        log().Info(fmt::format(
            "The player's inventory has {} guns; the test controls leave the gun as it is.",
            weapons.size()));
    }
}

// The controller throws a grenade in hand when the fire button goes down.
void TestScript::OnFireButtonDown() {
    world().input.Press(InputAction::Fire);
}

void TestScript::OnFireButtonUp() {
    world().input.Release(InputAction::Fire);
}

void TestScript::OnZoomButton() {
    // One action holds zoom and scope together.
    zoomOn_ = !zoomOn_;
    world().input.SetHeld(InputAction::Zoom, zoomOn_);
}

void TestScript::OnReloadButtonUp() {
    world().input.Tap(InputAction::Reload);
}

void TestScript::OnGrenadeUp() {
    world().input.Tap(InputAction::Grenade);
}

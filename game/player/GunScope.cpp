/*
 * Keeps the scope overlay, the extra-zoom slider and the gun's hideable objects in step with the
 * camera's zoom. Update polls the weapon and zoom each frame but touches the objects only after a
 * change.
 */
#include "game/player/GunScope.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Slider.h"
#include "game/player/PlayerWeapon.h"
#include "kits/first_person/CameraControl.h"
#include "kits/first_person/WeaponList.h"

void GunScope::Start() {
    if (!weaponList) weaponList = world().FindObjectOfType<kit::WeaponList>();
    if (!cameraControl) cameraControl = world().FindObjectOfType<kit::CameraControl>();
}

void GunScope::Update() {
    auto* gun = weaponList ? dynamic_cast<PlayerWeapon*>(weaponList->CurrentWeapon()) : nullptr;
    if (!gun || !gun->scopeImage) return;
    const bool zoomed = cameraControl && cameraControl->zoomed();
    const int want = zoomed ? 1 : 0;
    // Another gun has its own ObjectsToHide, so -1 forces the state to be applied even when the
    // zoom is unchanged.
    if (shownFor_.get() != gun) {
        shownFor_ = gun;
        shown_ = -1;
    }
    if (want == shown_) return;
    shown_ = want;
    if (extraZoomSlider) extraZoomSlider->gameObject().SetActive(zoomed);
    if (scopeImage) scopeImage->SetActive(zoomed);
    for (auto& obj : gun->ObjectsToHide)
        if (obj) obj->SetActive(!zoomed);
}

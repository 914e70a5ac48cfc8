#include "game/player/GunScope.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderHooks.h"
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
    // While a shot is followed from its bullet the screen is not the scope's.
    const bool followed = engine::RenderHooks::Of(world()).viewCamera.get() != nullptr;
    const bool zoomed = cameraControl && cameraControl->zoomed() && !followed;
    const int want = zoomed ? 1 : 0;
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

/*
 * Polls the current gun on each update and switches the scope overlay, the zoom slider and the
 * gun's own parts when the zoom state flips. What was last applied is remembered together with its
 * gun, so a weapon change hands back the old gun's zoom before the new one is set up. Rifles zoom
 * through the slider, which PlayerWeapon::Update copies into zoomFOV; other scoped guns have
 * zoomFOV written here.
 */
#include "game/player/GunScope.h"

#include <algorithm>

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
        // The last gun gets its own zoom back; the new one starts at its own.
        if (auto* last = shownFor_.get(); last && !last->isSniperGun) last->zoomFOV = ownFov_;
        shownFor_ = gun;
        // The value -1 matches neither 0 nor 1, so the new gun's objects are set below even if the
        // zoom state did not change.
        shown_ = -1;
        ownFov_ = gun->zoomFOV;
        wheelShare_ = 1.0f;
    }
    const float notches = world().input.Wheel();
    if (zoomed && notches != 0.0f && zoomSteps > 0) {
        const float steps = static_cast<float>(zoomSteps);
        if (gun->isSniperGun) {
            if (engine::Slider* slider = extraZoomSlider.get()) {
                const float step = (slider->maxValue - slider->minValue) / steps;
                slider->SetValue(std::clamp(slider->value() - notches * step, slider->minValue,
                                            slider->maxValue));
            }
        } else {
            const float narrowest = std::clamp(extraZoomShare, 0.05f, 1.0f);
            // With four steps and a share of 0.5, one notch up takes 0.125 off: a view of 40 goes
            // to 35, and after four notches it stops at 20.
            wheelShare_ =
                std::clamp(wheelShare_ - notches * (1.0f - narrowest) / steps, narrowest, 1.0f);
            gun->zoomFOV = ownFov_ * wheelShare_;
        }
    }
    if (want == shown_) return;
    shown_ = want;
    if (extraZoomSlider) extraZoomSlider->gameObject().SetActive(zoomed);
    if (scopeImage) scopeImage->SetActive(zoomed);
    for (auto& obj : gun->ObjectsToHide)
        if (obj) obj->SetActive(!zoomed);
}

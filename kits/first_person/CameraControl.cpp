/*
 * Eases the camera's field of view toward the current weapon's zoom, or back to the value the
 * camera had at Awake.
 */
#include "kits/first_person/CameraControl.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "kits/first_person/Weapon.h"
#include "kits/first_person/WeaponList.h"

namespace kit {

void CameraControl::Awake() {
    camera_ = GetComponent<engine::Camera>();
    if (camera_) normalFov_ = camera_->fieldOfView;
    if (!weaponList) weaponList = gameObject().GetComponentInChildren<WeaponList>(true);
}

void CameraControl::LateUpdate() {
    engine::Camera* cam = camera_.get();
    if (!cam) return;
    float goal = normalFov_;
    if (zoomed_ && weaponList) {
        if (Weapon* w = weaponList->CurrentWeapon()) goal = w->zoomFOV;
    }
    const float dt = time().unscaledDeltaTime;
    // Exponential easing keeps its pace at any frame rate: with zoomSpeed 12 and a 1/60 s frame, k
    // is 1 - e^-0.2, about 0.18 of the remaining gap.
    const float k = 1.0f - std::exp(-zoomSpeed * dt);
    cam->fieldOfView += (goal - cam->fieldOfView) * std::clamp(k, 0.0f, 1.0f);
    // Easing only approaches the goal, so the last hundredth of a degree is snapped.
    if (std::abs(cam->fieldOfView - goal) < 0.01f) cam->fieldOfView = goal;
}

}  // namespace kit

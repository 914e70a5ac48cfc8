#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
class Slider;
}  // namespace engine
namespace kit {
class CameraControl;
class WeaponList;
}  // namespace kit
class PlayerWeapon;

// The game's additions to the first-person input: the sniper scope overlay
// and the extra-zoom slider (its value is a sniper rifle's zoom field of
// view: the smaller, the stronger). While the player looks through the
// scope of a gun that uses it, the overlay and slider show and the gun's
// ObjectsToHide hide; otherwise the other way round. In the scope the mouse
// wheel zooms in `zoomSteps` steps (up zooms in): a sniper rifle's slider
// from one end to the other, any other scoped gun's field of view from its
// own down to `extraZoomShare` of it.
class GunScope : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> scopeImage;  // the overlay
    engine::Ref<engine::Slider> extraZoomSlider;
    engine::Ref<kit::WeaponList> weaponList;        // found in the scene when unset
    engine::Ref<kit::CameraControl> cameraControl;  // its zoom state; found when unset
    int zoomSteps = 4;            // wheel notches from the weakest zoom to the strongest
    float extraZoomShare = 0.5f;  // a scoped gun's narrowest view, as a share of its own

    void Start() override;
    void Update() override;

private:
    engine::Ref<PlayerWeapon> shownFor_;  // the gun the state below was set for
    int shown_ = -1;                      // 1 scope shown, 0 hidden, -1 not yet set
    float ownFov_ = 0.0f;                 // the shown gun's own zoom, before the wheel
    float wheelShare_ = 1.0f;             // what the wheel keeps of it (not for rifles)
};

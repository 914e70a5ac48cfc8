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
// ObjectsToHide hide; otherwise the other way round.
class GunScope : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> scopeImage;  // the overlay
    engine::Ref<engine::Slider> extraZoomSlider;
    engine::Ref<kit::WeaponList> weaponList;        // found in the scene when unset
    engine::Ref<kit::CameraControl> cameraControl;  // its zoom state; found when unset

    void Start() override;
    void Update() override;

private:
    engine::Ref<PlayerWeapon> shownFor_;  // the gun the state below was set for
    int shown_ = -1;                      // 1 scope shown, 0 hidden, -1 not yet set
};

#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace engine {
class Camera;
class GameObject;
}  // namespace engine

namespace kit {

class WeaponList;

// On the main camera: names the player object, and turns the camera's
// field of view toward the current weapon's zoom while the player zooms.
class CameraControl : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> playerObj;
    engine::Ref<WeaponList> weaponList;  // found in the children when not set
    bool thirdPersonActive = false;      // the view is a third-person one
    float zoomSpeed = 12.0f;             // 1/s: how fast the field of view follows

    void Awake() override;
    void LateUpdate() override;

    // Set by the first-person input every frame.
    void SetZoomed(bool zoomed) { zoomed_ = zoomed; }
    bool zoomed() const { return zoomed_; }
    float normalFieldOfView() const { return normalFov_; }

private:
    engine::Ref<engine::Camera> camera_;
    float normalFov_ = 60.0f;  // degrees, the camera's own at start
    bool zoomed_ = false;
};

}  // namespace kit

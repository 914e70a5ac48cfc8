#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace kit {

class ThirdPersonController;

// The player's camera, steered by the engine's input: the look turns its
// yaw and pitch, the zoom action (zoom and scope at once) narrows its field
// of view. While free camera rotation is off the camera turns with the
// character instead and the look is ignored.
class ThirdPersonInput : public engine::Behaviour {
public:
    engine::Ref<engine::Transform> Camera;     // the gameplay camera
    float CameraDistance = 3.0f;               // behind the shoulder, world units
    glm::vec3 CameraOffset{0.5f, 1.6f, 0.0f};  // shoulder point in the character's frame
    float MinPitch = -60.0f;
    float MaxPitch = 60.0f;
    bool FreeCameraRotation = true;  // a rule of the game switches it, not the player
    float ZoomFieldOfView = 30.0f;   // degrees, while zoomed

    void Start() override;
    void LateUpdate() override;

    // Places the view (set-up, not the player's input).
    void SetCameraAngles(float yawDegrees, float pitchDegrees);
    float Yaw() const { return yaw_; }
    float Pitch() const { return pitch_; }
    // Whether the zoom (and with it the scope) is on this frame.
    bool IsZoomed() const { return zoomed_; }
    // Where the camera looks: the point its centre ray meets, or far ahead.
    glm::vec3 LookPoint() const;
    // The camera's rotation from yaw and pitch.
    glm::quat ViewRotation() const;

private:
    float yaw_ = 0.0f;
    float pitch_ = 0.0f;
    bool zoomed_ = false;
    float normalFieldOfView_ = 60.0f;  // degrees, restored when the zoom ends
};

}  // namespace kit

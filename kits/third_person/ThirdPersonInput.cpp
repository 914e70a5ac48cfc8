/*
 * Keeps a yaw and a clamped pitch, places the camera behind a shoulder point from them, and
 * switches its field of view as the zoom starts and ends. Start takes the first yaw from the
 * character; LateUpdate then refreshes the angles before it derives the view and position.
 * LookPoint reads the camera's transform as it stands, so a call earlier in the frame than
 * LateUpdate sees the previous placement.
 */
#include "kits/third_person/ThirdPersonInput.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/render/Camera.h"
#include "kits/PhysicsLayers.h"

namespace kit {

namespace {

constexpr float kLookDistance = 200.0f;  // world units
// The player's own body colliders must not catch the camera's ray.
constexpr engine::LayerMask kLookMask =
    engine::kAllLayers &
    ~(engine::LayerBit(layer::kPlayerBody) | engine::LayerBit(layer::kPlayerSecondBody));

float FacingYawDegrees(const engine::Transform& t) {
    const glm::vec3 f = t.forward();
    // Yaw is 0 along +z and grows towards +x: a forward of (1, 0, 0) gives 90 degrees.
    return glm::degrees(std::atan2(f.x, f.z));
}

}  // namespace

void ThirdPersonInput::Start() {
    yaw_ = FacingYawDegrees(transform());
    pitch_ = std::clamp(pitch_, MinPitch, MaxPitch);
    if (Camera) {
        if (auto* lens = Camera->GetComponent<engine::Camera>())
            normalFieldOfView_ = lens->fieldOfView;
    }
}

void ThirdPersonInput::SetCameraAngles(float yawDegrees, float pitchDegrees) {
    // Wraps into -180..180, so 270 becomes -90 and repeated turning cannot grow the value without
    // bound.
    yaw_ = std::remainder(yawDegrees, 360.0f);
    pitch_ = std::clamp(pitchDegrees, MinPitch, MaxPitch);
}

glm::quat ThirdPersonInput::ViewRotation() const {
    return engine::QuatFromEulerDegrees(glm::vec3(pitch_, yaw_, 0.0f));
}

void ThirdPersonInput::LateUpdate() {
    const engine::Input& in = input();
    if (FreeCameraRotation) {
        const glm::vec2 look = in.Look();
        if (look != glm::vec2(0.0f)) SetCameraAngles(yaw_ + look.x, pitch_ + look.y);
    } else {
        // Only the yaw follows the character; the pitch keeps its last value.
        yaw_ = FacingYawDegrees(transform());
    }
    const bool zoom = in.Held(engine::InputAction::Zoom);
    engine::Transform* camera = Camera.get();
    if (!camera) {
        // IsZoomed still has to answer when there is no camera to adjust.
        zoomed_ = zoom;
        return;
    }
    const glm::quat view = ViewRotation();
    const glm::vec3 shoulder = transform().TransformPoint(CameraOffset);
    // Steps back along the view direction: an unrotated character at the origin with a level view
    // and the default offsets puts the camera at (0.5, 1.6, -3).
    camera->SetPositionAndRotation(shoulder - (view * glm::vec3(0, 0, 1)) * CameraDistance, view);

    if (auto* lens = camera->GetComponent<engine::Camera>()) {
        // Only on a change, so others may set the field of view meanwhile.
        if (zoom && !zoomed_) {
            // Saved as the zoom begins, so its end restores a value set since Start.
            normalFieldOfView_ = lens->fieldOfView;
            lens->fieldOfView = ZoomFieldOfView;
        } else if (!zoom && zoomed_) {
            lens->fieldOfView = normalFieldOfView_;
        }
    }
    // Updated last, because the comparisons above need the previous frame's state.
    zoomed_ = zoom;
}

glm::vec3 ThirdPersonInput::LookPoint() const {
    glm::vec3 origin;
    glm::vec3 direction;
    if (const engine::Transform* camera = Camera.get()) {
        origin = camera->position();
        direction = camera->forward();
    } else {
        // Without a camera the ray starts at the shoulder point itself.
        origin = transform().TransformPoint(CameraOffset);
        direction = ViewRotation() * glm::vec3(0, 0, 1);
    }
    engine::PhysicsHit hit;
    if (engine::PhysicsSystem::Of(world()).Raycast(origin, direction, kLookDistance, kLookMask,
                                                   &hit, engine::TriggerQuery::Ignore))
        return hit.point;
    return origin + direction * kLookDistance;
}

}  // namespace kit

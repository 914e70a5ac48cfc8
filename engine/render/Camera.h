#pragma once

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Behaviour.h"

namespace engine {

class World;

// A half-line from `origin` along unit `direction`.
struct Ray {
    glm::vec3 origin{0.0f};
    glm::vec3 direction{0.0f, 0.0f, 1.0f};

    glm::vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

// A perspective view from the object's pose: it looks along the
// transform's forward (+Z), up is +Y and right +X (left-handed). Viewport
// points run 0-1 from the bottom-left corner; screen points are pixels from
// the same corner; both carry in z the distance in front of the camera
// along its forward (negative behind it).
class Camera : public Behaviour {
public:
    float fieldOfView = 60.0f;     // vertical, degrees
    float nearClipPlane = 0.3f;    // world units
    float farClipPlane = 1000.0f;  // world units
    float depth = 0.0f;            // cameras draw in increasing depth
    int pixelWidth = 1280;         // the window keeps these at its size
    int pixelHeight = 720;

    float aspect() const;

    // World to camera space (x right, y up, z forward); scale is ignored.
    glm::mat4 worldToCameraMatrix() const;
    // Camera space to clip space: w is the depth, and depth from the near
    // to the far plane maps to -1..1.
    glm::mat4 projectionMatrix() const;

    // A point behind the camera comes out mirrored through the centre (as
    // the division by a negative depth makes it), with z < 0.
    glm::vec3 WorldToViewportPoint(const glm::vec3& point) const;
    glm::vec3 WorldToScreenPoint(const glm::vec3& point) const;
    // The world point at viewport (x, y) and distance z in front.
    glm::vec3 ViewportToWorldPoint(const glm::vec3& viewport) const;
    // From the near plane through the viewport (or screen) point; z is ignored.
    Ray ViewportPointToRay(const glm::vec3& viewport) const;
    Ray ScreenPointToRay(const glm::vec3& screen) const;

    // The first enabled camera on an active object tagged "MainCamera", or null.
    static Camera* main(World& world);

private:
    // The camera-space direction (z = 1) through a viewport point.
    glm::vec3 ViewDirection(float x, float y) const;
};

}  // namespace engine

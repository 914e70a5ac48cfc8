/*
 * Converts between world, viewport and screen positions and picks a world's main camera. Points
 * going to the screen pass through worldToCameraMatrix, projectionMatrix and the divide by w;
 * points and rays coming back are built from ViewDirection and the transform's pose instead. Both
 * ways rest on the same field of view and aspect, so a change to one must be matched in the other.
 */
#include "engine/render/Camera.h"

#include <cmath>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/World.h"

namespace engine {

float Camera::aspect() const {
    return pixelHeight > 0 ? static_cast<float>(pixelWidth) / static_cast<float>(pixelHeight)
                           : 1.0f;
}

glm::mat4 Camera::worldToCameraMatrix() const {
    const Transform& t = transform();
    // The inverse of the pose: move the camera to the origin first, then undo its rotation. The
    // conjugate is the inverse only for a unit quaternion.
    return glm::mat4_cast(glm::conjugate(t.rotation())) *
           glm::translate(glm::mat4(1.0f), -t.position());
}

glm::mat4 Camera::projectionMatrix() const {
    return glm::perspectiveLH_NO(glm::radians(fieldOfView), aspect(), nearClipPlane, farClipPlane);
}

glm::vec3 Camera::WorldToViewportPoint(const glm::vec3& point) const {
    glm::vec4 view = worldToCameraMatrix() * glm::vec4(point, 1.0f);
    glm::vec4 clip = projectionMatrix() * view;
    float w = clip.w;
    // On the camera's own plane the projection is undefined; keep it finite.
    if (std::fabs(w) < 1e-6f) w = w < 0.0f ? -1e-6f : 1e-6f;
    return {clip.x / w * 0.5f + 0.5f, clip.y / w * 0.5f + 0.5f, view.z};
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& point) const {
    glm::vec3 v = WorldToViewportPoint(point);
    return {v.x * static_cast<float>(pixelWidth), v.y * static_cast<float>(pixelHeight), v.z};
}

glm::vec3 Camera::ViewDirection(float x, float y) const {
    float tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f);
    // At 60 degrees tanHalf is about 0.577, so viewport (0.5, 1) gives (0, 0.577, 1), the middle
    // of the top edge.
    return {(2.0f * x - 1.0f) * tanHalf * aspect(), (2.0f * y - 1.0f) * tanHalf, 1.0f};
}

glm::vec3 Camera::ViewportToWorldPoint(const glm::vec3& viewport) const {
    const Transform& t = transform();
    return t.position() + t.rotation() * (ViewDirection(viewport.x, viewport.y) * viewport.z);
}

Ray Camera::ViewportPointToRay(const glm::vec3& viewport) const {
    const Transform& t = transform();
    glm::vec3 d = t.rotation() * ViewDirection(viewport.x, viewport.y);
    // The forward part of d is still 1 here, so scaling by nearClipPlane lands on the near plane;
    // normalizing first would fall short off-centre.
    return {t.position() + d * nearClipPlane, glm::normalize(d)};
}

Ray Camera::ScreenPointToRay(const glm::vec3& screen) const {
    float w = pixelWidth > 0 ? static_cast<float>(pixelWidth) : 1.0f;
    float h = pixelHeight > 0 ? static_cast<float>(pixelHeight) : 1.0f;
    return ViewportPointToRay({screen.x / w, screen.y / h, 0.0f});
}

Camera* Camera::main(World& world) {
    // Usually the first tagged object carries the camera: no allocation.
    if (GameObject* go = world.FindWithTag("MainCamera")) {
        Camera* c = go->GetComponent<Camera>();
        if (c && c->enabled()) return c;
    }
    // Also reached when the tagged object has no enabled camera, as another with the tag may.
    std::vector<Camera*> cameras;
    world.FindObjectsOfType(cameras);
    for (Camera* c : cameras)
        if (c->enabled() && c->gameObject().CompareTag("MainCamera") &&
            !c->gameObject().isDestroying())
            return c;
    return nullptr;
}

}  // namespace engine

/*
 * Tests each frame whether one object can be seen by the camera, judged by a single point, the
 * centre of the object's renderer. The tests run in order: in front of the camera, inside the
 * screen, then a physics line to the point. The first that fails logs its reason and ends the
 * check. Update drops the answer, so the log is what the probe yields.
 */
#include "game/enemies/CameraVisibleObjects.h"

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"

void CameraVisibleObjects::Start() {
    cam = GetComponent<engine::Camera>();
}

void CameraVisibleObjects::Update() {
    if (engine::GameObject* target = check.get()) IsInView(gameObject(), *target);
}

bool CameraVisibleObjects::IsInView(engine::GameObject& /*origin*/, engine::GameObject& toCheck) {
    // Looks the camera up again if it is not set, so the check also works when called before
    // Start.
    if (!cam) cam = GetComponent<engine::Camera>();
    engine::Camera* camera = cam.get();
    const auto* renderer = toCheck.GetComponentInChildren<engine::Renderer>(true);
    if (!camera || !renderer) return false;
    const glm::vec3 centre = renderer->transform().TransformPoint(renderer->center);
    const glm::vec3 screen = camera->WorldToScreenPoint(centre);
    const std::string& name = toCheck.name;
    // Depth comes first, because a point behind the camera can still project to x and y values
    // inside the screen.
    if (screen.z < 0.0f) {
        log().Info("Behind: " + name);
        return false;
    }
    if (screen.x < 0.0f || screen.y < 0.0f || screen.x > static_cast<float>(camera->pixelWidth) ||
        screen.y > static_cast<float>(camera->pixelHeight)) {
        log().Info("OutOfBounds: " + name);
        return false;
    }
    engine::PhysicsHit hit;
    // A line that hits nothing means a clear view.
    if (!engine::PhysicsSystem::Of(world()).Linecast(camera->transform().position(), centre,
                                                     engine::kAllLayers, &hit) ||
        !hit.transform)
        return true;
    const std::string& hitName = hit.transform->gameObject().name;
    // The hit is matched by name, not by identity, so a hit on any object with the target's name
    // counts as seeing it.
    if (hitName == name) return true;
    // The editor's red line to the occluded body has no place headless.
    if (hit.transform->gameObject().CompareTag("Flesh"))
        log().Info(fmt::format("{} occluded by {}", name, hitName));
    else
        log().Info(fmt::format("{} occluded hurdel between cam n enemy  {}", name, hitName));
    return false;
}

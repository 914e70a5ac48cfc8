#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace engine {
class Camera;
class GameObject;
}  // namespace engine

// A development probe on a camera: every frame it asks whether `check` can
// be seen from it, and logs why not (behind the camera, off the screen, or
// what stands in the way). The shipped mission carries it switched off.
class CameraVisibleObjects : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> check;
    engine::Ref<engine::Camera> cam;  // on this object

    void Start() override;
    void Update() override;

    // Whether `toCheck` shows from the probe's camera: the centre of its
    // first renderer is in front, on the screen and not hidden behind
    // anything else. `origin` plays no part in the answer.
    bool IsInView(engine::GameObject& origin, engine::GameObject& toCheck);
};

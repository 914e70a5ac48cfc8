#pragma once

#include <functional>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"

namespace engine {

class Camera;
class Renderer;
struct RenderView;

// Where other parts add to what is drawn without the view knowing them:
// the outline effect answers a renderer's outline colour, and effects
// (tracers, marks) append to the view's lists each frame.
struct RenderHooks {
    // Alpha 0: no outline. Unset: nothing is outlined.
    std::function<Color(const Renderer&)> outlineColor;
    std::vector<std::function<void(RenderView&)>> feeds;
    // While set and enabled, the screen shows this camera instead of the
    // main one (a shot followed from its bullet); the game keeps aiming,
    // firing and projecting through the main camera.
    Ref<Camera> viewCamera;

    static RenderHooks& Of(World& world) { return world.Service<RenderHooks>(); }
};

}  // namespace engine

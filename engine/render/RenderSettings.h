#pragma once

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/render/Material.h"

namespace engine {

// Per-world drawing settings: the sky the scene is drawn against. Kept by the
// world, so a reference to a material of an unloaded scene reads absent.
struct RenderSettings {
    Ref<Material> skybox;  // absent: the window's plain clear colour

    static RenderSettings& Of(World& world) { return world.Service<RenderSettings>(); }
};

}  // namespace engine

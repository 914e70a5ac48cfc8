#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/render/Material.h"

namespace engine {

// A scene's own sky: while it is switched on, RenderSettings draws this
// material (and the SkyLighting beside it) behind everything. Scenes whose
// code picks the sky (the mission's zones) need none.
class SceneSky : public Behaviour {
public:
    Ref<Material> skybox;

    void OnEnable() override;
};

}  // namespace engine

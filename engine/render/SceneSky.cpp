/*
 * Hands its sky to the world's RenderSettings on enable, replacing the previous choice.
 */
#include "engine/render/SceneSky.h"

#include "engine/render/RenderSettings.h"

namespace engine {

void SceneSky::OnEnable() {
    RenderSettings::Of(world()).skybox = skybox;
}

}  // namespace engine

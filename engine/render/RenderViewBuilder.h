#pragma once

#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Object.h"
#include "engine/render/RenderView.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiLayout.h"

namespace engine {

class ParticleSystem;
class Selectable;
class World;

// Where the pointer is, for the look of the control under it.
struct UiPointer {
    bool inside = false;       // over the window
    glm::vec2 position{0.0f};  // pixels, origin top-left, y down
    bool down = false;         // the primary button or a touch is held
};

// Fills a RenderView from a world once per frame: the main camera, the sky
// and light of the chosen skybox, every renderer switched on, particles,
// the hooks' extras and the UI draw list. The builder remembers which
// objects it drew so it can tell the renderer which are gone.
class RenderViewBuilder {
public:
    void Build(World& world, glm::ivec2 screenSize, const UiPointer& pointer, RenderView& view);

    // The control under the pointer in the last view built (null if none).
    Selectable* hovered() const { return hovered_.get(); }

private:
    void BuildCamera(World& world, RenderView& view);
    void BuildSky(World& world, RenderView& view);
    void BuildItems(World& world, RenderView& view);
    void BuildParticles(World& world, RenderView& view);
    void BuildUi(World& world, const UiPointer& pointer, RenderView& view);

    UiLayout layout_;
    Ref<Selectable> hovered_;
    std::vector<ParticleSystem*> particleSystems_;
    std::vector<ObjectId> drawn_;
    std::vector<ObjectId> drawnBefore_;
    uint64_t lastFrame_ = ~uint64_t{0};  // the world frame the last view was built from
};

}  // namespace engine

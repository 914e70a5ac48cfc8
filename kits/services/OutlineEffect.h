#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Color.h"

namespace engine {
class Renderer;
}

namespace kit {

// The outline drawn around the renderer on the same object: one colour,
// drawn while this component is switched on. The window asks the world's
// render hooks for each renderer's outline; the first outline switched on
// in a world puts the answer there. Headless it is only this state.
class OutlineEffect : public engine::Behaviour {
public:
    engine::Color outlineColor = engine::colors::white;

    void OnEnable() override;

    // What `renderer` is outlined with now: the colour of the outline on its
    // object while that is switched on; clear (alpha 0, no outline) otherwise.
    static engine::Color OutlineOf(const engine::Renderer& renderer);
};

}  // namespace kit

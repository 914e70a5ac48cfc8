/*
 * Supplies the render hooks with a function that looks up a renderer's outline colour on each
 * call.
 */
#include "kits/services/OutlineEffect.h"

#include "engine/core/GameObject.h"
#include "engine/render/RenderHooks.h"
#include "engine/render/Renderer.h"

namespace kit {

void OutlineEffect::OnEnable() {
    engine::RenderHooks& hooks = engine::RenderHooks::Of(world());
    // A hook already in place is kept; one static function serves all the outlines in the world.
    if (!hooks.outlineColor) hooks.outlineColor = &OutlineEffect::OutlineOf;
}

engine::Color OutlineEffect::OutlineOf(const engine::Renderer& renderer) {
    const auto* outline = renderer.GetComponent<OutlineEffect>();
    if (!outline || !outline->isActiveAndEnabled()) return engine::colors::clear;
    return outline->outlineColor;
}

}  // namespace kit

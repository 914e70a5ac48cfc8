/*
 * Keeps the world's list of enabled renderers current and resolves what each draws with. OnEnable
 * and OnDisable are the link between the two classes: they add and remove the raw pointers the
 * list holds.
 */
#include "engine/render/Renderer.h"

#include <algorithm>

#include "engine/core/World.h"

namespace engine {

const Color& Renderer::DrawColor() const {
    if (const Material* m = sharedMaterial.get()) return m->color;
    return color;
}

// A material replaces the renderer's own texture even when its mainTexture is empty.
const std::string& Renderer::DrawTexture() const {
    if (const Material* m = sharedMaterial.get()) return m->mainTexture;
    return texture;
}

void Renderer::OnEnable() {
    RendererList::Of(world()).Add(this);
}

void Renderer::OnDisable() {
    RendererList::Of(world()).Remove(this);
}

// Adding twice keeps one entry, so a single Remove is enough.
void RendererList::Add(Renderer* renderer) {
    if (std::find(renderers_.begin(), renderers_.end(), renderer) == renderers_.end())
        renderers_.push_back(renderer);
}

void RendererList::Remove(Renderer* renderer) {
    auto it = std::find(renderers_.begin(), renderers_.end(), renderer);
    if (it != renderers_.end()) renderers_.erase(it);
}

RendererList& RendererList::Of(World& world) {
    return world.Service<RendererList>();
}

}  // namespace engine

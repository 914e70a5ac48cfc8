#pragma once

namespace engine {

class TypeRegistry;

// ParticleSystem, Animator, Camera and Material.
void RegisterRenderTypes(TypeRegistry& registry);

}  // namespace engine

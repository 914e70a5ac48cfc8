#pragma once

namespace engine {
class TypeRegistry;
}

namespace kit {

// Registers the first-person kit's components for content: DeathFade.
void RegisterFirstPersonTypes(engine::TypeRegistry& registry);

}  // namespace kit

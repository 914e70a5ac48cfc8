#pragma once

namespace engine {
class TypeRegistry;
}

namespace kit {

// Registers the cover-shooter kit's components for content under their
// class names. Games inherit the base tables, e.g.
// `.Inherit(registry.Table<kit::HealthBase>("HealthBase"))`.
void RegisterThirdPersonTypes(engine::TypeRegistry& registry);

}  // namespace kit

#pragma once

namespace engine {

class TypeRegistry;

// Colliders, rigid bodies and the navigation bake's markers, for content.
void RegisterPhysicsTypes(TypeRegistry& registry);

}  // namespace engine

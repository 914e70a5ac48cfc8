#pragma once

namespace engine {

class TypeRegistry;

// Colliders and rigid bodies.
void RegisterPhysicsTypes(TypeRegistry& registry);

}  // namespace engine

#pragma once

namespace engine {

class TypeRegistry;

// NavMeshSource and NavMeshSettings, the bake's inputs.
void RegisterNavigationTypes(TypeRegistry& registry);

}  // namespace engine

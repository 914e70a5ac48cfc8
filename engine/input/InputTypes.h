#pragma once

namespace engine {

class TypeRegistry;

// The input's components: OnScreenControls.
void RegisterInputTypes(TypeRegistry& registry);

}  // namespace engine

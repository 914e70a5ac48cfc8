#pragma once

namespace engine {
class TypeRegistry;
}

namespace kit {

// The service kit's types that scene files may use.
void RegisterServiceTypes(engine::TypeRegistry& registry);

}  // namespace kit

#pragma once

namespace engine {
class TypeRegistry;
}

// Registers every content type of the game's own behaviours. The engine's
// and the kits' types are registered before it.
void RegisterGameTypes(engine::TypeRegistry& registry);

#pragma once

namespace engine {
class TypeRegistry;
}

// The player's route movement, PlayerAutoMovement.
void RegisterPlayerTypes(engine::TypeRegistry& registry);

#pragma once

namespace engine {
class TypeRegistry;
}

// The enemies' and allies' additions: MissionAIFire, DoorLock,
// MissionHealthBar (with its low-health warning) and EnableAllyHealthBar.
// The third-person kit's types must be registered first.
void RegisterEnemyTypes(engine::TypeRegistry& registry);

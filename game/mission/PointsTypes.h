#pragma once

namespace engine {
class TypeRegistry;
}

// Content types of the firing points, kill accounting and route movement:
// CharacterHealth, LevelManager, TargetObjective, PlayerAutoMovement,
// MissionAIFire and DoorLock. The third-person kit's types must be
// registered first (CharacterHealth and MissionAIFire take over their
// tables).
void RegisterMissionPointTypes(engine::TypeRegistry& registry);

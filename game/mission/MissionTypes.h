#pragma once

namespace engine {
class TypeRegistry;
}

// The mission controller and its scene's own behaviours: GamePlay,
// CountGameFPS, TestScript, CharacterHealth, LevelManager, TargetObjective,
// AdsManager, PanelAnimation and MissionDeathFade. The kits' types must be
// registered first (CharacterHealth and MissionDeathFade take over their
// tables).
void RegisterMissionTypes(engine::TypeRegistry& registry);

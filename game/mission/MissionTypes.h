#pragma once

namespace engine {
class TypeRegistry;
}

// The mission controller and what its scene needs beside it: GamePlay,
// CountGameFPS, TestScript, TextTyper, Crosshair and Material.
void RegisterMissionControllerTypes(engine::TypeRegistry& registry);

#pragma once

namespace engine {
class TypeRegistry;
}

// Content types of the mission end: the health bar with its low-health
// warning, the ally marker, the revive offer's animation and the death fade.
// Needs the third-person kit's types registered first.
void RegisterMissionEndTypes(engine::TypeRegistry& registry);

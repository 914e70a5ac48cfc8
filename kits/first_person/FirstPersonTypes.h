#pragma once

namespace engine {
class TypeRegistry;
}

namespace kit {

// Registers the first-person kit's components for content: the weapon list
// and weapons, the player, walker and camera control, the enemy AI, the
// damage receivers, explosives and mines, the death fade and decal fade.
void RegisterFirstPersonTypes(engine::TypeRegistry& registry);

}  // namespace kit

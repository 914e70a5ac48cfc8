#pragma once

namespace engine {
class World;
}

// Adds the weapon effects to what the window draws, once per world: a
// streak for every live tracer particle (player's and enemies'), and a
// mark for every bullet mark that is out, faded by its alpha. Headless runs
// build no view, so this costs them nothing.
void AddWeaponEffectsToView(engine::World& world);

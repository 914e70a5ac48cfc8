#pragma once

namespace engine {
class Behaviour;
}

// The menus step through the build order relative to where they stand.
namespace MenuScenes {

// Loads the scene `offset` places from the behaviour's own scene in the
// build order, at the end of this frame.
void LoadRelative(engine::Behaviour& from, int offset);

// The build index `offset` places from the behaviour's own scene.
int RelativeIndex(const engine::Behaviour& from, int offset);

}  // namespace MenuScenes

/*
 * Turns an offset into a build index and loads that scene.
 */
#include "game/menus/MenuScenes.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"

namespace MenuScenes {

int RelativeIndex(const engine::Behaviour& from, int offset) {
    const engine::Scene* scene = from.gameObject().scene();
    // Without a scene, counting starts at -1, so +1 gives index 0.
    return (scene ? scene->buildIndex : -1) + offset;
}

void LoadRelative(engine::Behaviour& from, int offset) {
    from.world().scenes().LoadScene(RelativeIndex(from, offset));
}

}  // namespace MenuScenes

#include "game/menus/Splash.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "game/ads/AdsManager.h"
#include "game/menus/MenuScenes.h"

namespace {

// A music object already kept from an earlier splash, other than `mine`.
engine::GameObject* KeptMusic(engine::World& world, const engine::GameObject& mine) {
    for (engine::Transform* root : world.scenes().persistentScene().roots) {
        engine::GameObject& go = root->gameObject();
        if (&go != &mine && go.name == mine.name && !go.isDestroying()) return &go;
    }
    return nullptr;
}

}  // namespace

void Splash::Start() {
    engine::World& w = world();
    w.SetTimeScale(1.0f);
    if (engine::GameObject* music = menuSound.get()) {
        // The mission finds the music by its name: a second splash must not
        // leave two of them playing over each other.
        if (KeptMusic(w, *music))
            w.Destroy(music);
        else
            w.DontDestroyOnLoad(*music);
    }
    Invoke([this] { Method(); }, time);
}

void Splash::Method() {
    // The banner is a nicety: without a facade the menu still opens.
    if (AdsManager* ads = AdsManager::instance(world())) ads->ShowBanner();
    MenuScenes::LoadRelative(*this, +1);
}

/*
 * Sets up one playable world: the constructor registers the types, then hands the world its
 * registry, store, scene list, random seed and platform, and the destructor commits the store.
 */
#include "app/GameSession.h"

#include "engine/navigation/NavigationSystem.h"
#include "game/GameTypes.h"
#include "game/core/SceneIndex.h"

namespace longshot {

std::vector<std::string> BuildList(const std::string& contentDir) {
    std::vector<std::string> list;
    for (const char* name : kBuildOrderScenes)
        list.push_back(contentDir + "/scenes/" + name + ".json");
    return list;
}

// The world gets plain pointers to registry_ and store_, which the session owns. A null store is
// accepted here, but store() must not be called then.
GameSession::GameSession(const Options& options, std::unique_ptr<engine::ProgressStore> store)
    : store_(std::move(store)) {
    ::RegisterAllTypes(registry_);
    world_.SetRegistry(&registry_);
    world_.SetDocuments(options.documents);
    world_.SetStore(store_.get());
    world_.scenes().SetBuildList(BuildList(options.contentDir));
    world_.random.Seed(options.seed);
    world_.application.platform =
        options.editor ? engine::RuntimePlatform::Editor : engine::RuntimePlatform::Android;
    if (!options.navCacheDir.empty())
        engine::NavigationSystem::Of(world_).SetCacheDir(options.navCacheDir);
}

GameSession::~GameSession() {
    // Last writes reach the file before the objects that made them go.
    if (store_) store_->Commit();
}

}  // namespace longshot

/*
 * Loads scenes and replaces the active one, at once, at the end of the frame, or in stages over
 * several frames. Each route builds the new scene dormant through BuildSceneFromFile or is handed
 * one built already, then ends in SwapInScene, which unloads the old scene before it brings the
 * new roots live. The immediate routes are refused while call-backs run; LoadScene and
 * LoadSceneAsync only record a request that EndOfFrame carries out. A build that fails leaves the
 * active scene as it was.
 */
#include "engine/core/SceneManager.h"

#include <fmt/format.h>

#include "engine/content/SceneLoader.h"
#include "engine/core/World.h"

namespace engine {

// active_ holds a scene from the start, so activeScene() can dereference it before anything is
// loaded.
SceneManager::SceneManager(World& world) : world_(world), active_(std::make_unique<Scene>()) {
    active_->name = "Untitled";
    persistent_.name = "DontDestroyOnLoad";
}

// Keeps one request: a later call in the same frame replaces the earlier, and a negative index
// asks for nothing.
void SceneManager::LoadScene(int buildIndex) {
    pendingLoad_ = buildIndex;
}

std::shared_ptr<const AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex) {
    asyncLoad_ = std::make_unique<AsyncLoad>();
    asyncLoad_->op = std::make_shared<AsyncOperation>();
    asyncLoad_->op->buildIndex = buildIndex;
    return asyncLoad_->op;
}

void SceneManager::EndOfFrame() {
    if (asyncLoad_) StepAsyncLoad();
    if (pendingLoad_ >= 0) {
        int index = pendingLoad_;
        // Cleared before the load, because call-backs run by the load may call LoadScene again;
        // that request then waits for the next frame's end.
        pendingLoad_ = -1;
        LoadSceneNow(index);
    }
}

void SceneManager::StepAsyncLoad() {
    AsyncLoad& load = *asyncLoad_;
    int index = load.op->buildIndex;
    switch (load.stage) {
        case 0:
            // First frame: nothing visible yet, the request is in.
            load.op->progress = 0.3f;
            load.stage = 1;
            return;
        case 1: {
            if (index < 0 || index >= static_cast<int>(buildList_.size())) {
                world_.log.Error(fmt::format("Scene {} is not in the build list.", index));
                load.op->progress = 1.0f;
                load.op->isDone = true;
                asyncLoad_.reset();
                return;
            }
            if (!BuildSceneFromFile(buildList_[static_cast<size_t>(index)], index, load.scene)) {
                load.op->progress = 1.0f;
                load.op->isDone = true;
                asyncLoad_.reset();
                return;
            }
            load.op->progress = 0.9f;
            load.stage = 2;
            return;
        }
        default: {
            // Scene and op are taken out before the reset, which frees what load refers to. The
            // slot must be empty before the swap, since an Awake in the new scene may start
            // another asynchronous load.
            auto scene = std::move(load.scene);
            auto op = load.op;
            asyncLoad_.reset();
            op->progress = 1.0f;
            op->isDone = true;
            SwapInScene(std::move(scene));
            return;
        }
    }
}

bool SceneManager::LoadSceneNow(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= static_cast<int>(buildList_.size())) {
        lastContentError_ = fmt::format("Scene {} is not in the build list.", buildIndex);
        world_.log.Error(lastContentError_);
        return false;
    }
    return LoadSceneFileNow(buildList_[static_cast<size_t>(buildIndex)], buildIndex);
}

bool SceneManager::RefuseInsideFrame(const std::string& what) {
    if (!world_.inCallbacks()) return false;
    lastContentError_ = fmt::format(
        "{} was not loaded: a scene cannot be replaced at once from inside the frame's "
        "call-backs; use LoadScene, which switches at the end of the frame.",
        what);
    world_.log.Error(lastContentError_);
    return true;
}

void SceneManager::ActivateScene(std::unique_ptr<Scene> scene) {
    if (RefuseInsideFrame("Scene \"" + scene->name + "\"")) return;
    SwapInScene(std::move(scene));
}

bool SceneManager::LoadSceneFileNow(const std::string& path, int buildIndex) {
    // Checked before the build, so a refused call reads no file and makes no objects.
    if (RefuseInsideFrame(path)) return false;
    std::unique_ptr<Scene> scene;
    if (!BuildSceneFromFile(path, buildIndex, scene)) return false;
    SwapInScene(std::move(scene));
    return true;
}

// Sets out only on success; on failure the reason is kept in lastContentError_ and logged.
bool SceneManager::BuildSceneFromFile(const std::string& path, int buildIndex,
                                      std::unique_ptr<Scene>& out) {
    auto scene = std::make_unique<Scene>();
    scene->path = path;
    scene->buildIndex = buildIndex;
    std::string error;
    const TypeRegistry* registry = world_.registry();
    if (!registry || !SceneLoader(world_, *registry).LoadFile(path, *scene, error)) {
        lastContentError_ = registry ? error : "No component registry is set on the world.";
        world_.log.Error(lastContentError_);
        return false;
    }
    out = std::move(scene);
    return true;
}

void SceneManager::UnloadScene(Scene& scene) {
    world_.UnloadObjectsOf(scene);
}

void SceneManager::UnloadAll() {
    UnloadScene(*active_);
    UnloadScene(persistent_);
}

void SceneManager::SwapInScene(std::unique_ptr<Scene> scene) {
    // The old scene is still active_ while its OnDestroy call-backs run, so objects they create
    // land in it and are unloaded too.
    UnloadScene(*active_);
    active_ = std::move(scene);
    world_.Emit(fmt::format("scene: loaded {} ({})", active_->name, active_->buildIndex));
    // Walks a copy, because call-backs under GoLive may add, move or reorder roots.
    for (Transform* root : std::vector<Transform*>(active_->roots))
        world_.GoLive(root->gameObject());
}

}  // namespace engine

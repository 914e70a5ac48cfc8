#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Scene.h"

namespace engine {

class World;

// Progress of an asynchronous scene load.
struct AsyncOperation {
    float progress = 0.0f;  // 0 to 1
    bool isDone = false;
    int buildIndex = -1;
};

// A world's scenes: the build list of scene files, the active scene, the
// persistent scene of objects kept across loads, and the loads themselves
// (now, at the end of the frame, or over several frames).
class SceneManager {
public:
    explicit SceneManager(World& world);
    SceneManager(const SceneManager&) = delete;
    SceneManager& operator=(const SceneManager&) = delete;

    void SetBuildList(std::vector<std::string> scenePaths) { buildList_ = std::move(scenePaths); }
    const std::vector<std::string>& buildList() const { return buildList_; }

    // Replaces the active scene at the end of this frame.
    void LoadScene(int buildIndex);
    // Reads and builds over the next frames, then swaps.
    std::shared_ptr<const AsyncOperation> LoadSceneAsync(int buildIndex);
    // Loads a scene file now, replacing the active scene (start-up, tests).
    // False (with the refusal logged) if the content was refused, or if
    // called from inside a frame (a call-back would tear its own scene
    // down under the walk that called it).
    bool LoadSceneNow(int buildIndex);
    bool LoadSceneFileNow(const std::string& path, int buildIndex = -1);
    // Replaces the active scene with one built dormant by a SceneLoader.
    void ActivateScene(std::unique_ptr<Scene> scene);

    Scene& activeScene() { return *active_; }
    const Scene& activeScene() const { return *active_; }
    Scene& persistentScene() { return persistent_; }
    const Scene& persistentScene() const { return persistent_; }
    // The last content refusal, one line naming file, object and field.
    const std::string& lastContentError() const { return lastContentError_; }

private:
    friend class World;

    // End of frame: the asynchronous load's next stage, then a requested switch.
    void EndOfFrame();
    // Tears both scenes down (the world is going).
    void UnloadAll();
    void UnloadScene(Scene& scene);
    bool BuildSceneFromFile(const std::string& path, int buildIndex, std::unique_ptr<Scene>& out);
    void SwapInScene(std::unique_ptr<Scene> scene);
    void StepAsyncLoad();
    // Refuses (with one line) an immediate load asked for from a call-back.
    bool RefuseInsideFrame(const std::string& what);

    World& world_;
    std::unique_ptr<Scene> active_;
    Scene persistent_;
    std::vector<std::string> buildList_;
    int pendingLoad_ = -1;
    struct AsyncLoad {
        std::shared_ptr<AsyncOperation> op;
        int stage = 0;
        std::unique_ptr<Scene> scene;
    };
    std::unique_ptr<AsyncLoad> asyncLoad_;
    std::string lastContentError_;
};

}  // namespace engine

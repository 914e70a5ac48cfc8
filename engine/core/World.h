#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioSettings.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"

namespace engine {

class ProgressStore;
class TypeRegistry;
class Template;

// Something the frame loop drives besides behaviours (physics).
class WorldSystem {
public:
    virtual ~WorldSystem() = default;
    // One physics step of `dt` seconds of game time, after FixedUpdate.
    virtual void FixedStep(float /*dt*/) {}
    // After the step: trigger and collision call-backs.
    virtual void AfterFixedStep() {}
    // Before a scene's objects are torn down.
    virtual void OnSceneUnload(Scene& /*scene*/) {}
};

// Progress of an asynchronous scene load.
struct AsyncOperation {
    float progress = 0.0f;  // 0 to 1
    bool isDone = false;
    int buildIndex = -1;
};

// Everything one running game has: its objects, clock, routines, scenes,
// log, random numbers, platform facts and progress store. Nothing here is
// global; tests make as many worlds as they like.
class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    Log log;
    Random random;
    Application application{log};
    // Master volume and the silent backend's record; held here so the
    // volume survives scene loads.
    AudioSettings audio;
    // The player's input: written between frames by the window, the pilot
    // or a script, latched at the start of each frame.
    Input input;
    // Receives one plain line per UI change, scene load and time-scale
    // change when set (`--trace`).
    std::function<void(std::string_view)> trace;

    // The clock, read-only: the frame loop writes it; behaviours change the
    // scale and the frame rate through the calls below.
    const Time& time() const { return time_; }

    ObjectTable& objects() { return objects_; }
    Scheduler& scheduler() { return scheduler_; }

    // The progress store is owned by whoever runs the world.
    void SetStore(ProgressStore* store) { store_ = store; }
    ProgressStore& store() const;
    bool hasStore() const { return store_ != nullptr; }

    void SetRegistry(const TypeRegistry* registry) { registry_ = registry; }
    const TypeRegistry* registry() const { return registry_; }

    // One shared object of type T per world (a kit's character registry,
    // say), made on first use and kept until the world goes.
    template <class T>
    T& Service() {
        auto& slot = services_[std::type_index(typeid(T))];
        if (!slot) {
            if constexpr (std::is_constructible_v<T, World&>)
                slot = std::make_shared<T>(*this);
            else
                slot = std::make_shared<T>();
        }
        return *static_cast<T*>(slot.get());
    }

    // Moves on whenever any transform changes, so a system can tell cheaply
    // that nothing moved since it last looked.
    uint64_t poseEpoch() const { return poseEpoch_; }
    void NotePoseChange() { ++poseEpoch_; }

    void AddSystem(WorldSystem* system) { systems_.push_back(system); }
    void RemoveSystem(WorldSystem* system);

    // --- Objects ---------------------------------------------------------
    // Created active in the active scene (or under `parent`); Awake and
    // OnEnable of components added later run when they are added.
    GameObject& CreateGameObject(std::string name, Transform* parent = nullptr);
    // Deferred to the end of the frame, or after `delay` seconds of game time.
    void Destroy(GameObject* object, float delay = 0.0f);
    void Destroy(Component* component);
    void DontDestroyOnLoad(GameObject& object);

    // Like the editor's look-up: active objects only, by name or by a
    // "Root/Child" path.
    GameObject* Find(std::string_view nameOrPath) const;
    // By path from a scene root, inactive objects included.
    GameObject* FindByPath(std::string_view path) const;
    // The same within one scene, loaded or still being built.
    static GameObject* FindInScene(const Scene& scene, std::string_view path);
    GameObject* FindWithTag(std::string_view tag) const;
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (GameObject* go : allObjects_) {
            if (!go->live_ || go->destroying_ || !go->scene_) continue;
            if (!includeInactive && !go->activeInHierarchy_) continue;
            if (T* t = go->GetComponent<T>()) return t;
        }
        return nullptr;
    }
    template <class T>
    void FindObjectsOfType(std::vector<T*>& out, bool includeInactive = false) const {
        for (GameObject* go : allObjects_) {
            if (!go->live_ || go->destroying_ || !go->scene_) continue;
            if (!includeInactive && !go->activeInHierarchy_) continue;
            go->GetComponents<T>(out);
        }
    }
    size_t objectCount() const { return allObjects_.size(); }

    // --- Frames ----------------------------------------------------------
    // One frame of `realSeconds` of real time, every phase in order.
    void Frame(float realSeconds);
    // Headless stepping: frames of exactly 1/60 s.
    static constexpr float kHeadlessFrame = 1.0f / 60.0f;
    void Step(int frames = 1);
    void StepSeconds(float seconds);
    // The one pause switch. A change writes one "time scale: S" trace line
    // at the moment it is made.
    void SetTimeScale(float scale);
    void SetTargetFrameRate(int framesPerSecond) { time_.targetFrameRate = framesPerSecond; }

    // --- Scenes ----------------------------------------------------------
    void SetBuildList(std::vector<std::string> scenePaths) { buildList_ = std::move(scenePaths); }
    const std::vector<std::string>& buildList() const { return buildList_; }
    // Replaces the active scene at the end of this frame.
    void LoadScene(int buildIndex);
    // Reads and builds over the next frames, then swaps.
    std::shared_ptr<const AsyncOperation> LoadSceneAsync(int buildIndex);
    // Loads a scene file now, replacing the active scene (start-up, tests).
    // False (with the refusal logged) if the content was refused.
    bool LoadSceneNow(int buildIndex);
    bool LoadSceneFileNow(const std::string& path, int buildIndex = -1);
    Scene& activeScene() { return *activeScene_; }
    Scene& persistentScene() { return persistent_; }
    // Replaces the active scene with one built dormant by a SceneLoader.
    void ActivateScene(std::unique_ptr<Scene> scene) { SwapInScene(std::move(scene)); }
    // The last content refusal, one line naming file, object and field.
    const std::string& lastContentError() const { return lastContentError_; }

    // --- Used by the loader and the object model -----------------------
    GameObject& CreateStaged(std::string name, Scene* scene);
    // Places a dormant object under `parent`, or at the root of its scene.
    void AttachStaged(GameObject& go, Transform* parent);
    void GoLive(GameObject& root);
    void DiscardStaged(GameObject& root);
    void OnComponentAttached(GameObject& go, Component& c);
    void OnBehaviourEnabledChanged(Behaviour& b);
    void OnActiveChanged(GameObject& go);
    void OnReparented(GameObject& go);
    void Emit(std::string_view traceLine) const {
        if (trace) trace(traceLine);
    }

private:
    enum ListKind { kUpdateList, kFixedList, kLateList, kGuiList, kListCount };

    void AdvanceClock(float realSeconds);
    void RunStarts();
    void RunFixedSteps();
    template <ListKind K>
    void RunList();
    void EndOfFrame();
    void FlushDestroys();
    void CompactLists();

    void RefreshActive(GameObject& go, bool parentActive);
    void EnableBehaviour(Behaviour& b);
    void DisableBehaviour(Behaviour& b);
    void AddToLists(Behaviour& b);
    void RemoveFromLists(Behaviour& b);
    void DestroyNow(GameObject& go);
    void DestroyComponentNow(Component& c);
    void DetachFromParentOrScene(GameObject& go);
    void SetSceneRecursive(GameObject& go, Scene* scene);
    void DeleteObject(GameObject* go);
    void UnloadScene(Scene& scene);
    bool BuildSceneFromFile(const std::string& path, int buildIndex, std::unique_ptr<Scene>& out);
    void SwapInScene(std::unique_ptr<Scene> scene);
    void StepAsyncLoad();

    Time time_;
    ObjectTable objects_{this};
    Scheduler scheduler_{time_, log};
    ProgressStore* store_ = nullptr;
    const TypeRegistry* registry_ = nullptr;
    std::vector<WorldSystem*> systems_;
    uint64_t poseEpoch_ = 0;
    std::unordered_map<std::type_index, std::shared_ptr<void>> services_;

    std::vector<GameObject*> allObjects_;
    std::vector<Behaviour*> lists_[kListCount];
    bool listsDirty_ = false;
    std::vector<ObjectId> pendingStart_;
    std::vector<ObjectId> startBatch_;
    std::vector<ObjectId> destroyQueue_;
    std::vector<ObjectId> destroyBatch_;
    struct TimedDestroy {
        ObjectId id;
        double at;
    };
    std::vector<TimedDestroy> timedDestroys_;
    double fixedAccumulator_ = 0.0;

    std::unique_ptr<Scene> activeScene_;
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

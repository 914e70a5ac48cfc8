#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioSettings.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"

namespace engine {

class DocumentCache;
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

// Everything one running game has: its objects, clock, routines, scenes
// (see SceneManager), log, random numbers, platform facts and progress
// store. Nothing here is global; tests make as many worlds as they like.
//
// The object tree may change from inside its own call-backs, within rules
// that keep every walk over it sound: Destroy is deferred to the end of the
// frame; objects created or moved during an activation walk are taken as
// they are when the walk reaches them; an object cannot be switched on or
// off, or moved, while it is itself being switched (from its own Awake,
// OnEnable or OnDisable, or a child's), and no scene is loaded at once
// from inside a frame: those are refused with one line naming the fix.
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
    CastRecords& castRecords() { return castRecords_; }
    Scheduler& scheduler() { return scheduler_; }
    SceneManager& scenes() { return scenes_; }
    const SceneManager& scenes() const { return scenes_; }

    // The progress store is owned by whoever runs the world.
    void SetStore(ProgressStore* store) { store_ = store; }
    ProgressStore& store() const;
    bool hasStore() const { return store_ != nullptr; }

    void SetRegistry(const TypeRegistry* registry) { registry_ = registry; }
    const TypeRegistry* registry() const { return registry_; }

    // Parsed scene files shared with other worlds, owned by whoever runs
    // them; none by default (each load reads its file).
    void SetDocuments(DocumentCache* documents) { documents_ = documents; }
    DocumentCache* documents() const { return documents_; }

    // One shared object of type T per world (a kit's character registry,
    // say), made on first use and kept until the world goes.
    template <class T>
    T& Service() {
        // Found by the address of the type's type_info: no name hashed.
        if (void* found = FindServiceOf(typeid(T))) return *static_cast<T*>(found);
        std::shared_ptr<void> made;
        if constexpr (std::is_constructible_v<T, World&>)
            made = std::make_shared<T>(*this);
        else
            made = std::make_shared<T>();
        return *static_cast<T*>(AddService(typeid(T), std::move(made)));
    }

    // The world's T if one was made, else null; makes none (a frame that
    // only asks takes nothing from the heap).
    template <class T>
    T* ExistingService() {
        return static_cast<T*>(FindServiceOf(typeid(T)));
    }

    // Moves on whenever any transform changes, so a system can tell cheaply
    // that nothing moved since it last looked.
    uint64_t poseEpoch() const { return poseEpoch_; }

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

    // Writes one line to the trace, when one is set.
    void Emit(std::string_view traceLine) const {
        if (trace) trace(traceLine);
    }

private:
    // The object model reports its changes; the loader and the scene
    // manager build, place, bring to life and discard (see WorldStaging).
    friend class GameObject;
    friend class Behaviour;
    friend class Transform;
    friend class WorldStaging;
    friend class SceneManager;

    GameObject& CreateStaged(std::string name, Scene* scene);
    // The same, placed under `parent` or at a root of `scene` at once.
    GameObject& CreateStaged(std::string name, Scene* scene, Transform* parent);
    // Places a dormant object under `parent`, or at the root of its scene.
    void AttachStaged(GameObject& go, Transform* parent);
    void GoLive(GameObject& root);
    void DiscardStaged(GameObject& root);
    void OnComponentAttached(GameObject& go, Component& c);
    void OnBehaviourEnabledChanged(Behaviour& b);
    void OnActiveChanged(GameObject& go);
    // False (with the refusal logged) when `go` may not move now.
    bool MayReparent(GameObject& go, Transform* parent);
    void OnReparented(GameObject& go, Transform* parent);
    void NotePoseChange() { ++poseEpoch_; }
    void* FindServiceOf(const std::type_info& type) {
        auto it = services_.find(&type);
        return it != services_.end() ? it->second.get() : FindServiceByName(type);
    }
    // The same type named by another type_info object (one per library).
    void* FindServiceByName(const std::type_info& type);
    void* AddService(const std::type_info& type, std::shared_ptr<void> service);
    // Destroys every object of `scene` now, call-backs included.
    void UnloadObjectsOf(Scene& scene);
    // True while call-backs run: a frame's phases, an activation walk, a
    // destroy. A scene is not replaced at once then.
    bool inCallbacks() const { return callbackDepth_ > 0; }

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
    // Refuses (with one line) a change to `go` that would reach an object
    // whose activation walk is running (`go` itself or one under it).
    bool RefuseWhileSwitching(const GameObject& go, const char* change);
    void EnableBehaviour(Behaviour& b);
    void DisableBehaviour(Behaviour& b);
    void AddToLists(Behaviour& b);
    void RemoveFromLists(Behaviour& b);
    void DestroyNow(GameObject& go);
    void DestroyComponentNow(Component& c);
    // Removes a live tree without call-backs (a last resort).
    void ForgetNow(GameObject& go);
    void DetachFromParentOrScene(GameObject& go);
    void SetSceneRecursive(GameObject& go, Scene* scene);
    void DeleteObject(GameObject* go);

    // Ahead of the objects' tables: it outlasts every component pointing in.
    CastRecords castRecords_;
    Time time_;
    ObjectTable objects_{this};
    Scheduler scheduler_{time_, log};
    ProgressStore* store_ = nullptr;
    const TypeRegistry* registry_ = nullptr;
    DocumentCache* documents_ = nullptr;
    std::vector<WorldSystem*> systems_;
    uint64_t poseEpoch_ = 0;
    std::unordered_map<const std::type_info*, std::shared_ptr<void>> services_;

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
    int callbackDepth_ = 0;
    // The objects whose activation walk is running, outermost first.
    std::vector<const GameObject*> switching_;
    // Children as each activation walk found them (one stretch per walk
    // level), so a call-back that moves a child cannot make the walk skip
    // or repeat one.
    std::vector<Transform*> walk_;

    SceneManager scenes_{*this};
};

}  // namespace engine

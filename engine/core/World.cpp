/*
 * Owns the life of game objects and behaviours and runs the frame that drives them. Objects are
 * created dormant; GoLive marks a tree live and RefreshActive gives its behaviours Awake and
 * OnEnable, after which they wait for Start and then join the per-hook lists that Frame walks.
 * Destroy only queues ids, and the objects go in FlushDestroys at the end of the frame or while a
 * scene unloads, so pointers held during the call-back phases are not pulled away by it. Flags on
 * each behaviour record which call-backs it has had, and they are set before the call so that
 * nested changes do not repeat it.
 */
#include "engine/core/World.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <iterator>

#include <fmt/format.h>

#include "engine/store/ProgressStore.h"

namespace engine {

World::World() = default;

World::~World() {
    // Tear down without call-backs into half-gone scenes: behaviours get
    // OnDisable/OnDestroy while everything they may touch still exists.
    scenes_.UnloadAll();
    // What is left was built dormant and never brought in (a loader's
    // scene held elsewhere): whole trees go at once, from their roots.
    while (!allObjects_.empty()) {
        // Climbs to the root because DeleteObject takes a whole subtree but does not unlink it
        // from a parent, which would be left holding a dead child.
        GameObject* go = allObjects_.back();
        while (go->transform_.parent_) go = &go->transform_.parent_->gameObject();
        DeleteObject(go);
    }
}

// One type can have several type_info objects, for instance across shared libraries, so this
// compares them by value. A match is also stored under the new address for later lookups.
void* World::FindServiceByName(const std::type_info& type) {
    for (auto& [known, service] : services_) {
        if (*known != type) continue;
        std::shared_ptr<void> same = service;
        // An insert may invalidate the entry being read, hence the copied pointer and the return
        // straight after.
        services_.emplace(&type, same);
        return same.get();
    }
    return nullptr;
}

void* World::AddService(const std::type_info& type, std::shared_ptr<void> service) {
    // Read before the move below empties the shared pointer.
    void* added = service.get();
    services_.emplace(&type, std::move(service));
    return added;
}

ProgressStore& World::store() const {
    assert(store_ && "World has no progress store");
    return *store_;
}

void World::RemoveSystem(WorldSystem* system) {
    systems_.erase(std::remove(systems_.begin(), systems_.end(), system), systems_.end());
}

// ---------------------------------------------------------------- objects

GameObject& World::CreateStaged(std::string name, Scene* scene) {
    auto* go = new GameObject();
    go->name = std::move(name);
    go->scene_ = scene;
    objects_.Register(go);
    objects_.Register(&go->transform_);
    // The object remembers its place in the list so that DeleteObject can remove it without a
    // search.
    go->worldIndex_ = allObjects_.size();
    allObjects_.push_back(go);
    return *go;
}

GameObject& World::CreateStaged(std::string name, Scene* scene, Transform* parent) {
    // A parent's scene wins over the scene argument. With neither, the object is in no root list
    // and is reached only through allObjects_ or its id.
    GameObject& go = CreateStaged(std::move(name), parent ? parent->gameObject().scene_ : scene);
    // New, so in no list yet: nothing to detach from.
    if (parent) {
        go.transform_.parent_ = parent;
        parent->children_.push_back(&go.transform_);
    } else if (go.scene_) {
        go.scene_->roots.push_back(&go.transform_);
    }
    go.transform_.MarkChanged();
    return go;
}

GameObject& World::CreateGameObject(std::string name, Transform* parent) {
    GameObject& go = CreateStaged(std::move(name),
                                  parent ? parent->gameObject().scene_ : &scenes_.activeScene());
    if (parent) {
        go.transform_.parent_ = parent;
        parent->children_.push_back(&go.transform_);
        go.transform_.BumpVersions();  // its world pose is now the parent's
    } else {
        go.scene_->roots.push_back(&go.transform_);
    }
    // Comes last so that Awake and OnEnable find the object already in its place.
    GoLive(go);
    return go;
}

void World::AttachStaged(GameObject& go, Transform* parent) {
    // Must come first: it finds the old list through parent_ and scene_, both of which may change
    // below. Without a parent the object becomes a root of the scene it already had.
    DetachFromParentOrScene(go);
    if (parent) {
        go.transform_.parent_ = parent;
        SetSceneRecursive(go, parent->gameObject().scene_);
        parent->children_.push_back(&go.transform_);
    } else if (go.scene_) {
        go.scene_->roots.push_back(&go.transform_);
    }
    go.transform_.MarkChanged();
}

void World::GoLive(GameObject& root) {
    // Mark the whole tree live first so call-backs see a complete tree.
    std::vector<GameObject*> stack{&root};
    while (!stack.empty()) {
        GameObject* go = stack.back();
        stack.pop_back();
        go->live_ = true;
        for (Transform* c : go->transform_.children()) stack.push_back(&c->gameObject());
    }
    Transform* parent = root.transform_.parent();
    // Under an inactive parent the tree is now live but gets no call-backs until that parent is
    // switched on.
    RefreshActive(root, parent ? parent->gameObject().activeInHierarchy_ : true);
}

// Takes a staged tree away without any call-backs. It is unlinked first because DeleteObject
// leaves the parent's or scene's list alone.
void World::DiscardStaged(GameObject& root) {
    DetachFromParentOrScene(root);
    DeleteObject(&root);
}

// Frees an object and its subtree with no call-backs. The caller must already have unlinked it
// and, if it was live, removed its behaviours from the lists and the scheduler.
void World::DeleteObject(GameObject* go) {
    for (Transform* c : std::vector<Transform*>(go->transform_.children_)) {
        c->parent_ = nullptr;
        DeleteObject(&c->gameObject());
    }
    for (auto& c : go->components_) objects_.Unregister(c.get());
    objects_.Unregister(&go->transform_);
    objects_.Unregister(go);
    // The last object fills the gap: deleting index 1 of five moves the object at 4 to 1. This is
    // why allObjects_ does not keep creation order.
    size_t i = go->worldIndex_;
    allObjects_[i] = allObjects_.back();
    allObjects_[i]->worldIndex_ = i;
    allObjects_.pop_back();
    delete go;
}

void World::OnComponentAttached(GameObject& go, Component& c) {
    auto* b = dynamic_cast<Behaviour*>(&c);
    // On an inactive or staged object nothing happens yet; RefreshActive gives Awake when the
    // object first becomes active.
    if (!b || !go.live_ || !go.activeInHierarchy_) return;
    b->awoken_ = true;
    b->Awake();
    // Checked afresh because Awake may have disabled the behaviour, switched off the object, or
    // already brought about the OnEnable.
    if (b->enabled_ && go.activeInHierarchy_ && !b->enableCalled_) EnableBehaviour(*b);
}

void World::OnBehaviourEnabledChanged(Behaviour& b) {
    GameObject& go = b.gameObject();
    if (!go.live_ || !go.activeInHierarchy_) return;
    // enabled_ is what was asked for and enableCalled_ is what the behaviour has been told, so a
    // call-back is due only where they differ. Setting the same value twice does nothing.
    if (b.enabled_ && !b.enableCalled_) {
        if (!b.awoken_) {
            b.awoken_ = true;
            b.Awake();
        }
        if (b.enabled_ && !b.enableCalled_) EnableBehaviour(b);
    } else if (!b.enabled_ && b.enableCalled_) {
        DisableBehaviour(b);
    }
}

// RefreshActive keeps the objects it is working on in switching_. A change is refused for those
// and for their ancestors: while "A/B" is switching, "A" and "A/B" are refused but a sibling "A/C"
// is not.
bool World::RefuseWhileSwitching(const GameObject& go, const char* change) {
    for (const GameObject* s : switching_) {
        if (!s->transform_.IsChildOf(&go.transform_)) continue;
        const std::string who =
            s == &go ? std::string("it is") : fmt::format("\"{}\", under it, is", s->Path());
        log.Error(fmt::format(
            "Cannot {} \"{}\" while {} being switched on or off (from an Awake, OnEnable or "
            "OnDisable); do it from Start or Update, or delay it with Invoke.",
            change, go.Path(), who));
        return true;
    }
    return false;
}

void World::OnActiveChanged(GameObject& go) {
    if (!go.live_) return;
    Transform* parent = go.transform_.parent();
    bool parentActive = parent ? parent->gameObject().activeInHierarchy_ : true;
    bool was = go.activeInHierarchy_;
    RefreshActive(go, parentActive);
    // Traces a change of the effective state only; switching an object on under a hidden parent
    // shows nothing and so emits nothing.
    if (was != go.activeInHierarchy_ && trace && go.traced)
        Emit(fmt::format("ui: {} {}", go.activeInHierarchy_ ? "shown" : "hidden", go.Path()));
}

// Brings an object and its subtree to their effective state, calling Awake, OnEnable or OnDisable
// on the way. Parents are handled before children in both directions.
void World::RefreshActive(GameObject& go, bool parentActive) {
    bool now = parentActive && go.activeSelf_ && !go.destroying_;
    // Children follow this state, so if it has not changed there is nothing to do below either.
    if (now == go.activeInHierarchy_) return;
    go.activeInHierarchy_ = now;
    switching_.push_back(&go);
    ++callbackDepth_;
    if (now) {
        // Walks by index because an Awake may add components and move the storage. It stops as
        // soon as a call-back switches the object off again.
        for (size_t i = 0; i < go.components_.size() && go.activeInHierarchy_; ++i) {
            auto* b = dynamic_cast<Behaviour*>(go.components_[i].get());
            if (!b) continue;
            if (!b->awoken_) {
                b->awoken_ = true;
                b->Awake();
            }
            if (b->enabled_ && go.activeInHierarchy_ && !b->enableCalled_) EnableBehaviour(*b);
        }
    } else {
        for (size_t i = 0; i < go.components_.size(); ++i) {
            auto* b = dynamic_cast<Behaviour*>(go.components_[i].get());
            if (!b) continue;
            if (b->enableCalled_) DisableBehaviour(*b);
            // Only routines stop here; delayed calls go on while the object is inactive.
            scheduler_.StopAll(b->instanceId(), Scheduler::Which::Routines);
        }
    }
    // The children as they are now: one a call-back moves away later is
    // skipped (its new place decides its state), one added later came in
    // live already.
    const size_t mark = walk_.size();
    // walk_ is one buffer shared by all nested calls, used as a stack. With three children added
    // at 0 to 2, a nested call works from 3 on and cuts back to 3 when done. Entries are read by
    // index because nested calls may reallocate it.
    walk_.insert(walk_.end(), go.transform_.children_.begin(), go.transform_.children_.end());
    const size_t end = walk_.size();
    for (size_t i = mark; i < end; ++i) {
        Transform* child = walk_[i];
        if (child->parent_ == &go.transform_) RefreshActive(child->gameObject(), now);
    }
    walk_.resize(mark);
    --callbackDepth_;
    switching_.pop_back();
}

// Start comes once in a lifetime, so the first enabling leads to the start queue and later ones go
// straight to the lists. Until Start has run, the behaviour gets no Update or other list call.
void World::EnableBehaviour(Behaviour& b) {
    b.enableCalled_ = true;
    b.OnEnable();
    if (!b.enableCalled_) return;  // switched off again inside OnEnable
    if (!b.started_) {
        // Enabled, disabled and enabled again before the next RunStarts, a behaviour still has
        // just one entry.
        if (!b.queuedForStart_) {
            b.queuedForStart_ = true;
            pendingStart_.push_back(b.instanceId());
        }
    } else {
        AddToLists(b);
    }
}

void World::DisableBehaviour(Behaviour& b) {
    // State and lists are settled before OnDisable, so a call-back that enables the behaviour
    // again starts from a consistent off state. Routines are not touched here; callers that want
    // them stopped do it themselves.
    b.enableCalled_ = false;
    RemoveFromLists(b);
    b.OnDisable();
}

void World::AddToLists(Behaviour& b) {
    // The order must match the list kinds, since k indexes both this table and lists_.
    static constexpr uint32_t bits[kListCount] = {kHookUpdate, kHookFixedUpdate, kHookLateUpdate,
                                                  kHookOnGUI};
    for (int k = 0; k < kListCount; ++k) {
        if (!(b.hookMask_ & bits[k]) || b.listIndex_[k] >= 0) continue;
        b.listIndex_[k] = static_cast<int32_t>(lists_[k].size());
        lists_[k].push_back(&b);
    }
}

void World::RemoveFromLists(Behaviour& b) {
    for (int k = 0; k < kListCount; ++k) {
        if (b.listIndex_[k] < 0) continue;
        // The slot is emptied, not erased, because RunList may be walking this list. If A disables
        // B in the list A, B, C, then C stays at index 2 and is still called once.
        lists_[k][static_cast<size_t>(b.listIndex_[k])] = nullptr;
        b.listIndex_[k] = -1;
        listsDirty_ = true;
    }
}

// Closes the emptied slots, keeping the order and updating each stored index: A, null, C becomes
// A, C with C at 1. It must not run while RunList is walking a list.
void World::CompactLists() {
    if (!listsDirty_) return;
    listsDirty_ = false;
    for (int k = 0; k < kListCount; ++k) {
        auto& list = lists_[k];
        size_t out = 0;
        for (size_t i = 0; i < list.size(); ++i) {
            if (!list[i]) continue;
            list[i]->listIndex_[k] = static_cast<int32_t>(out);
            list[out++] = list[i];
        }
        list.resize(out);
    }
}

void World::Destroy(GameObject* object, float delay) {
    // Null and repeated requests are ignored, so an object is queued once.
    if (!object || object->destroying_) return;
    if (delay > 0.0f) {
        // Due by game time: at 10 seconds a delay of 2 gives 12, and a time scale of 0 holds it
        // back. The object is not marked yet, and since only its id is kept, it may be destroyed
        // earlier.
        timedDestroys_.push_back({object->instanceId(), time_.time + delay});
        return;
    }
    // From here Find by plain name and FindWithTag pass over the object and RefreshActive will not
    // switch it on, though it exists until the flush.
    object->destroying_ = true;
    destroyQueue_.push_back(object->instanceId());
}

void World::Destroy(Component* component) {
    if (!component) return;
    // The transform is part of the object itself and not in components_, so it cannot be removed
    // alone.
    if (component == &component->gameObject().transform()) {
        log.Error("A transform cannot be destroyed on its own; destroy its object instead.");
        return;
    }
    destroyQueue_.push_back(component->instanceId());
}

void World::DontDestroyOnLoad(GameObject& object) {
    // The whole tree moves: given a child, its root and everything under it are kept. The tree
    // stays live and no call-backs run.
    Transform& root = *object.transform_.root();
    GameObject& go = root.gameObject();
    Scene& persistent = scenes_.persistentScene();
    if (go.scene_ == &persistent) return;
    DetachFromParentOrScene(go);
    SetSceneRecursive(go, &persistent);
    persistent.roots.push_back(&go.transform_);
}

void World::SetSceneRecursive(GameObject& go, Scene* scene) {
    go.scene_ = scene;
    for (Transform* c : go.transform_.children_) SetSceneRecursive(c->gameObject(), scene);
}

void World::DetachFromParentOrScene(GameObject& go) {
    Transform& t = go.transform_;
    // The object's own child list stands for "in no list", since a reference has to name
    // something; the check below keeps it untouched.
    auto& list = t.parent_ ? t.parent_->children_ : (go.scene_ ? go.scene_->roots : t.children_);
    // From the back: what is removed is most often what was added last (a
    // refused load taking its objects away again).
    if (&list != &t.children_) {
        auto it = std::find(list.rbegin(), list.rend(), &t);
        // A reverse iterator's base points one past its element, so next is needed to erase the
        // one found.
        if (it != list.rend()) list.erase(std::next(it).base());
    }
    // Losing a parent changes the world pose of the whole subtree. A root's pose does not depend
    // on its list, so it needs no bump.
    if (t.parent_) t.BumpVersions();
    t.parent_ = nullptr;
}

bool World::MayReparent(GameObject& go, Transform* parent) {
    // Parenting under itself or a descendant would close a loop, and every walk up the parents
    // would then never end.
    if (parent && parent->IsChildOf(&go.transform_)) {
        log.Error(fmt::format(
            "Cannot parent \"{}\" under its own descendant \"{}\"; move the descendant out "
            "first.",
            go.Path(), parent->gameObject().Path()));
        return false;
    }
    // Staged objects get no call-backs, so the switching check applies to live ones only.
    return !go.live_ || !RefuseWhileSwitching(go, "move");
}

void World::OnReparented(GameObject& go, Transform* parent) {
    // Leaves the object with no parent and in no list. A null parent keeps its present scene.
    DetachFromParentOrScene(go);
    // An object follows its parent's scene, so it unloads (or survives) with it.
    if (parent && parent->gameObject().scene_ != go.scene_)
        SetSceneRecursive(go, parent->gameObject().scene_);
}

void World::FlushDestroys() {
    ++callbackDepth_;
    // Call-backs may destroy more; keep going until nothing is queued.
    while (!destroyQueue_.empty()) {
        // Swapping lets call-backs add to the queue while this batch is walked, and both vectors
        // keep their storage for reuse.
        destroyBatch_.swap(destroyQueue_);
        for (ObjectId id : destroyBatch_) {
            Object* o = objects_.Get(id);
            // When a parent and its child are both queued, the child may have gone with the parent
            // and its id no longer resolves. A component queued twice ends here too.
            if (!o) continue;
            if (auto* go = dynamic_cast<GameObject*>(o))
                DestroyNow(*go);
            else if (auto* c = dynamic_cast<Component*>(o))
                DestroyComponentNow(*c);
        }
        destroyBatch_.clear();
    }
    --callbackDepth_;
}

void World::DestroyNow(GameObject& go) {
    // Set here as well because children reach this without passing through Destroy.
    go.destroying_ = true;
    // Children first so a parent's OnDestroy still sees an intact self. A
    // call-back may move a child out (it lives on) or one in (it goes too,
    // with its call-backs): take whichever child is first until none is left.
    while (!go.transform_.children_.empty())
        DestroyNow(go.transform_.children_.front()->gameObject());
    // Every behaviour is disabled before the first OnDestroy, so none on this object is still
    // enabled when that runs. Delayed calls stop too, as their owner is going.
    for (auto& comp : go.components_) {
        auto* b = dynamic_cast<Behaviour*>(comp.get());
        if (!b) continue;
        if (b->enableCalled_) DisableBehaviour(*b);
        scheduler_.StopAll(b->instanceId(), Scheduler::Which::All);
    }
    // After this OnBehaviourEnabledChanged ignores the object, so setting enabled in an OnDestroy
    // brings no new OnEnable.
    go.activeInHierarchy_ = false;
    for (auto& comp : go.components_) {
        auto* b = dynamic_cast<Behaviour*>(comp.get());
        // A behaviour that never had Awake gets no OnDestroy.
        if (b && b->awoken_) b->OnDestroy();
    }
    // Catches children that OnDisable or OnDestroy made or moved in. DeleteObject would otherwise
    // take them without call-backs.
    while (!go.transform_.children_.empty())
        DestroyNow(go.transform_.children_.front()->gameObject());
    DetachFromParentOrScene(go);
    DeleteObject(&go);
}

// Removes a tree without call-backs, for when call-backs keep making objects. DisableBehaviour is
// not used, so lists and scheduler are cleared by hand, or they would keep entries for deleted
// behaviours.
void World::ForgetNow(GameObject& go) {
    // A copy, because each child takes itself out of this list.
    for (Transform* c : std::vector<Transform*>(go.transform_.children_))
        ForgetNow(c->gameObject());
    for (auto& comp : go.components_) {
        auto* b = dynamic_cast<Behaviour*>(comp.get());
        if (!b) continue;
        RemoveFromLists(*b);
        scheduler_.StopAll(b->instanceId(), Scheduler::Which::All);
    }
    DetachFromParentOrScene(go);
    DeleteObject(&go);
}

void World::DestroyComponentNow(Component& c) {
    GameObject& go = c.gameObject();
    if (auto* b = dynamic_cast<Behaviour*>(&c)) {
        if (b->enableCalled_) DisableBehaviour(*b);
        scheduler_.StopAll(b->instanceId(), Scheduler::Which::All);
        if (b->awoken_) b->OnDestroy();
    }
    // Searched for after the call-backs, since they may have changed the component list.
    auto it = std::find_if(go.components_.begin(), go.components_.end(),
                           [&](const auto& p) { return p.get() == &c; });
    if (it == go.components_.end()) return;
    objects_.Unregister(&c);
    // Frees the component, so c must not be used afterwards.
    go.components_.erase(it);
}

// ---------------------------------------------------------------- finding

GameObject* World::Find(std::string_view nameOrPath) const {
    if (nameOrPath.find('/') != std::string_view::npos) {
        GameObject* go = FindByPath(nameOrPath);
        return go && go->activeInHierarchy_ ? go : nullptr;
    }
    for (const Scene* scene : {&scenes_.activeScene(), &scenes_.persistentScene()}) {
        // Depth first in sibling order, the active scene before the persistent one. Pushing in
        // reverse makes the first root or child come off the stack first.
        std::vector<const Transform*> stack(scene->roots.rbegin(), scene->roots.rend());
        while (!stack.empty()) {
            const Transform* t = stack.back();
            stack.pop_back();
            const GameObject& go = t->gameObject();
            // Nothing under an inactive object can be active, so its subtree is left out.
            if (!go.activeInHierarchy_) continue;
            if (go.name == nameOrPath && !go.destroying_) return const_cast<GameObject*>(&go);
            for (auto it = t->children().rbegin(); it != t->children().rend(); ++it)
                stack.push_back(*it);
        }
    }
    return nullptr;
}

GameObject* World::FindInScene(const Scene& scene, std::string_view path) {
    while (!path.empty() && path.front() == '/') path.remove_prefix(1);
    size_t slash = path.find('/');
    std::string_view rootName = path.substr(0, slash);
    std::string_view rest = slash == std::string_view::npos ? "" : path.substr(slash + 1);
    for (Transform* root : scene.roots) {
        if (root->gameObject().name != rootName) continue;
        // An empty rest gives the root itself. Every root with the name is tried: if the first
        // "HUD" has no "Score", "HUD/Score" can still be found under a second. Inactive objects
        // count here.
        if (Transform* t = root->Find(rest)) return &t->gameObject();
    }
    return nullptr;
}

GameObject* World::FindByPath(std::string_view path) const {
    if (GameObject* go = FindInScene(scenes_.activeScene(), path)) return go;
    return FindInScene(scenes_.persistentScene(), path);
}

// With several matches, which one comes first is not fixed, as deletions reorder allObjects_.
GameObject* World::FindWithTag(std::string_view tag) const {
    for (GameObject* go : allObjects_)
        if (go->live_ && go->scene_ && go->activeInHierarchy_ && !go->destroying_ && go->tag == tag)
            return go;
    return nullptr;
}

// ---------------------------------------------------------------- frames

void World::SetTimeScale(float scale) {
    if (scale == time_.timeScale) return;
    // Kept as given; AdvanceClock treats a negative scale as 0.
    time_.timeScale = scale;
    if (trace) Emit(fmt::format("time scale: {:g}", scale));
}

void World::Step(int frames) {
    for (int i = 0; i < frames; ++i) Frame(kHeadlessFrame);
}

void World::StepSeconds(float seconds) {
    // Rounds up to whole frames with a little slack, so a quotient of 60.00001 from float rounding
    // gives 60 frames and not 61, while 60.5 gives 61.
    Step(static_cast<int>(std::ceil(seconds / kHeadlessFrame - 1e-4f)));
}

// The whole frame, in order. Anyone asking "when does X run?" reads this.
void World::Frame(float realSeconds) {
    // Counts as inside call-backs until the matching decrement, which comes before EndOfFrame so
    // that the scene switch happens outside them.
    ++callbackDepth_;
    AdvanceClock(realSeconds);           // the clock
    input.BeginFrame(time_.frameCount);  // what the driver fed since the last frame
    RunStarts();                         // Start before the first Update of new behaviours
    RunFixedSteps();                     // FixedUpdate, physics step, trigger/collision call-backs
    RunList<kUpdateList>();              // Update
    scheduler_.ResumeReady();            // routines and delayed calls
    RunList<kLateList>();                // LateUpdate
    RunList<kGuiList>();                 // OnGUI (the window draws the UI model after this)
    --callbackDepth_;
    EndOfFrame();  // destroys, scene switch, store commit
}

void World::AdvanceClock(float realSeconds) {
    // With the default limit a two-second stall counts as a third of a second, on the real-time
    // clock as well as the game clock.
    float real = std::clamp(realSeconds, 0.0f, time_.maximumDeltaTime);
    float scale = std::max(time_.timeScale, 0.0f);
    ++time_.frameCount;
    time_.unscaledDeltaTime = real;
    time_.deltaTime = real * scale;
    time_.unscaledTime += real;
    time_.time += time_.deltaTime;
    // Moves a fifth of the way to the new value each frame: from 0.016 with a frame of 0.026 it
    // becomes 0.018. The first frame sets it directly, so it does not creep up from zero.
    time_.smoothDeltaTime =
        time_.frameCount == 1
            ? time_.deltaTime
            : time_.smoothDeltaTime + (time_.deltaTime - time_.smoothDeltaTime) * 0.2f;
}

void World::RunStarts() {
    // Behaviours enabled during a Start get theirs in the same pass.
    while (!pendingStart_.empty()) {
        startBatch_.swap(pendingStart_);
        for (ObjectId id : startBatch_) {
            // Only EnableBehaviour fills this queue, so an id that still resolves is a
            // behaviour's.
            auto* b = static_cast<Behaviour*>(objects_.Get(id));
            if (!b) continue;
            // Cleared before the checks, so one skipped because it is disabled can be queued again
            // when next enabled.
            b->queuedForStart_ = false;
            // An object destroyed before its first frame never starts.
            if (b->started_ || !b->enableCalled_ || b->gameObject().destroying_) continue;
            b->started_ = true;
            b->Start();
            // Start may have disabled it. If Start switched it off and on again it is already
            // listed, and AddToLists does not add it twice.
            if (b->enableCalled_) AddToLists(*b);
        }
        startBatch_.clear();
    }
}

void World::RunFixedSteps() {
    if (time_.deltaTime <= 0.0f || time_.fixedDeltaTime <= 0.0f) return;
    // The remainder carries over: with a step of 0.02, a frame of 0.05 runs two steps and leaves
    // 0.01, and the next such frame runs three. A frame clamped to a third of a second at normal
    // speed runs 16 or 17.
    fixedAccumulator_ += time_.deltaTime;
    // Steps whose game time has come, measured with a little slack so float
    // frame times that add up to a step pay it out.
    const double step = time_.fixedDeltaTime;
    const float frameDelta = time_.deltaTime;
    while (fixedAccumulator_ + 1e-7 >= step) {
        fixedAccumulator_ -= step;
        time_.fixedTime += step;
        time_.inFixedStep = true;
        // Call-backs read the step length as deltaTime during a step; the frame's own value is put
        // back before Update sees it.
        time_.deltaTime = time_.fixedDeltaTime;
        RunList<kFixedList>();
        for (WorldSystem* s : systems_) s->FixedStep(time_.fixedDeltaTime);
        // A second pass, so that all systems have stepped before any follow-up runs.
        for (WorldSystem* s : systems_) s->AfterFixedStep();
        time_.inFixedStep = false;
        time_.deltaTime = frameDelta;
    }
}

// Walks by index because a call-back may add to the list and move its storage. A behaviour
// disabled and enabled again before its turn leaves an empty slot and lands past n, so it misses
// this frame.
template <World::ListKind K>
void World::RunList() {
    auto& list = lists_[K];
    const size_t n = list.size();  // behaviours added now wait for the next frame
    for (size_t i = 0; i < n; ++i) {
        Behaviour* b = list[i];
        if (!b) continue;
        if constexpr (K == kUpdateList) b->Update();
        if constexpr (K == kFixedList) b->FixedUpdate();
        if constexpr (K == kLateList) b->LateUpdate();
        if constexpr (K == kGuiList) b->OnGUI();
    }
}

void World::EndOfFrame() {
    if (!timedDestroys_.empty()) {
        // Filters in place, keeping what is not yet due in order. Destroy without a delay only
        // adds to destroyQueue_, so this list does not change under the loop. An id that no longer
        // resolves becomes null, which Destroy ignores.
        size_t out = 0;
        for (size_t i = 0; i < timedDestroys_.size(); ++i) {
            if (timedDestroys_[i].at <= time_.time) {
                Destroy(dynamic_cast<GameObject*>(objects_.Get(timedDestroys_[i].id)));
            } else {
                timedDestroys_[out++] = timedDestroys_[i];
            }
        }
        timedDestroys_.resize(out);
    }
    // Due timed destroys are queued by now, so they go in this same flush; the slots it empties
    // are closed next.
    FlushDestroys();
    CompactLists();
    const Scene* before = &scenes_.activeScene();
    scenes_.EndOfFrame();
    if (store_) {
        // Comes after the scene work, so what OnDisable and OnDestroy wrote to the store during an
        // unload is committed in this frame too.
        store_->Commit();
        // A new scene is a moment to move the journal into the file.
        if (&scenes_.activeScene() != before) store_->Checkpoint();
    }
}

void World::UnloadObjectsOf(Scene& scene) {
    // Systems are told first, while the scene's objects still exist.
    for (WorldSystem* s : systems_) s->OnSceneUnload(scene);
    // OnDestroy may make new objects in the scene going away; they go too.
    for (int pass = 0; pass < 8 && !scene.roots.empty(); ++pass) {
        for (Transform* root : std::vector<Transform*>(scene.roots)) Destroy(&root->gameObject());
        FlushDestroys();
    }
    if (!scene.roots.empty()) {
        log.Error(fmt::format(
            "Objects of scene \"{}\" kept making new objects while it unloaded; the rest go "
            "without their OnDestroy. Make objects in OnDestroy only where they outlive it.",
            scene.name));
        // Copied because ForgetNow removes each root from the scene's list.
        for (Transform* root : std::vector<Transform*>(scene.roots)) ForgetNow(root->gameObject());
    }
    // Leaves no empty slots behind, even when a scene is unloaded outside a frame.
    CompactLists();
}

}  // namespace engine

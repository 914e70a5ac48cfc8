#pragma once

#include <cstdint>
#include <functional>
#include <type_traits>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace engine {

class Collider;
struct Collision;
struct Time;
class Log;
class Input;

// Which per-frame and event hooks a behaviour type overrides. Only those
// put it in the engine's lists, so idle behaviours cost nothing per frame.
enum HookBits : uint32_t {
    kHookUpdate = 1u << 0,
    kHookFixedUpdate = 1u << 1,
    kHookLateUpdate = 1u << 2,
    kHookOnGUI = 1u << 3,
};

// A component with an enabled switch and the engine's call-backs.
// Lifecycle: Awake and OnEnable when its object is first active, Start
// before its first Update, then per frame: FixedUpdate (per physics step),
// Update, routines, LateUpdate, OnGUI. OnDisable when it or its object is
// switched off; OnDestroy at the end of the frame it is destroyed in.
class Behaviour : public Component {
public:
    bool enabled() const { return enabled_; }
    void SetEnabled(bool on);
    bool isActiveAndEnabled() const;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    virtual void OnGUI() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}
    virtual void OnCollisionEnter(const Collision& /*collision*/) {}

    // Routines stop when the object is deactivated or destroyed (not when
    // only this behaviour is disabled).
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();

    // Calls `fn` after `delay` seconds of game time; survives deactivation,
    // cancelled by CancelInvoke or destruction.
    void Invoke(std::function<void()> fn, float delay);
    void InvokeRepeating(std::function<void()> fn, float delay, float rate);
    void CancelInvoke();

    const Time& time() const;
    Log& log() const;
    // This frame's player input. Behaviours read it; writers go through
    // the world's own.
    const Input& input() const;

    uint32_t hookMask() const { return hookMask_; }

private:
    friend class World;
    friend class GameObject;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enableCalled_ = false;  // OnEnable ran and OnDisable has not yet
    bool queuedForStart_ = false;
    uint32_t hookMask_ = 0;
    int32_t listIndex_[4] = {-1, -1, -1, -1};
};

template <class T>
constexpr uint32_t HookMaskOf() {
    if constexpr (!std::is_base_of_v<Behaviour, T>) {
        return 0;
    } else {
        uint32_t m = 0;
        if constexpr (!std::is_same_v<decltype(&T::Update), void (Behaviour::*)()>)
            m |= kHookUpdate;
        if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Behaviour::*)()>)
            m |= kHookFixedUpdate;
        if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Behaviour::*)()>)
            m |= kHookLateUpdate;
        if constexpr (!std::is_same_v<decltype(&T::OnGUI), void (Behaviour::*)()>) m |= kHookOnGUI;
        return m;
    }
}

}  // namespace engine

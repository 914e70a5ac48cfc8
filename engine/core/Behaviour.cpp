/*
 * Forwards a behaviour's switches, routines and delayed calls to its world. Routines and delayed
 * calls both run on the world's scheduler under this behaviour's instance id, which is how the two
 * stop-all calls find them again.
 */
#include "engine/core/Behaviour.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace engine {

namespace {

Routine InvokeAfter(std::function<void()> fn, float delay) {
    co_await Wait(delay);
    fn();
}

// The next wait starts once `fn` has returned: delay 2 and rate 0.5 call at about 2, 2.5 and 3
// seconds, never sooner.
Routine InvokeEvery(std::function<void()> fn, float delay, float rate) {
    co_await Wait(delay);
    for (;;) {
        fn();
        co_await Wait(rate);
    }
}

}  // namespace

void Behaviour::SetEnabled(bool on) {
    if (enabled_ == on) return;
    // Set before the world is told, so whatever it runs in response sees the new state.
    enabled_ = on;
    world().OnBehaviourEnabledChanged(*this);
}

bool Behaviour::isActiveAndEnabled() const {
    return enabled_ && gameObject().activeInHierarchy();
}

RoutineHandle Behaviour::StartRoutine(Routine routine) {
    if (!gameObject().activeInHierarchy()) {
        log().Error("Routine not started: \"" + gameObject().Path() + "\" is inactive.");
        // The refused coroutine is destroyed with the parameter, none of its body having run.
        return {};
    }
    return world().scheduler().Start(std::move(routine), instanceId());
}

void Behaviour::StopRoutine(RoutineHandle handle) {
    world().scheduler().Stop(handle);
}

void Behaviour::StopAllRoutines() {
    world().scheduler().StopAll(instanceId(), Scheduler::Which::Routines);
}

void Behaviour::Invoke(std::function<void()> fn, float delay) {
    // Unlike StartRoutine, there is no check that the object is active.
    world().scheduler().Start(InvokeAfter(std::move(fn), delay), instanceId(), true);
}

void Behaviour::InvokeRepeating(std::function<void()> fn, float delay, float rate) {
    world().scheduler().Start(InvokeEvery(std::move(fn), delay, rate), instanceId(), true);
}

void Behaviour::CancelInvoke() {
    world().scheduler().StopAll(instanceId(), Scheduler::Which::DelayedCalls);
}

const Time& Behaviour::time() const {
    return world().time();
}

Log& Behaviour::log() const {
    return world().log;
}

const Input& Behaviour::input() const {
    return world().input;
}

}  // namespace engine

/*
 * Runs coroutines as cooperative routines, each an entry that owns its coroutine frame until
 * Compact destroys it. A routine runs to its first wait when started; after that ResumeReady gives
 * it a turn in each frame in which its wait is over. Waits are stored in the coroutine's promise,
 * and OnSuspend turns their durations into points in time. Stopping or finishing only marks an
 * entry, and the frame is freed once passDepth_ is back to 0, so a routine can stop itself or
 * others while it runs.
 */
#include "engine/core/Scheduler.h"

#include <algorithm>
#include <exception>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {

// The exception goes no further than this, so it does not unwind through RunStep, which still has
// to lower passDepth_ after the resume.
void Routine::promise_type::unhandled_exception() {
    // Routines never raise; if one does, it ends there rather than taking
    // the frame loop down, and the log says so.
    try {
        // Rethrows the exception in flight so that the handlers below can tell its type; one not
        // derived from std::exception is reported with a null text.
        throw;
    } catch (const std::exception& e) {
        if (scheduler) scheduler->OnRoutineError(e.what());
    } catch (...) {
        if (scheduler) scheduler->OnRoutineError(nullptr);
    }
}

// The awaited routine runs on the awaiting one's scheduler as its child. Release hands its
// coroutine frame over to the scheduler's entry.
void Routine::await_suspend(Handle parent) {
    Scheduler* s = parent.promise().scheduler;
    Handle child = Release();
    parent.promise().wait = {};
    parent.promise().wait.kind = RoutineWait::Kind::Child;
    parent.promise().wait.child = s->StartChild(child, parent.promise().id);
}

namespace detail {
template <RoutineWait::Kind K>
void WaitAwaiter<K>::await_suspend(Routine::Handle h) {
    // The wait has to be in the promise first, because OnSuspend adjusts it there.
    h.promise().wait = std::move(wait);
    h.promise().scheduler->OnSuspend(h.promise());
}
// The body above is seen only in this source file, so each kind that other files await must be
// instantiated here.
template struct WaitAwaiter<RoutineWait::Kind::GameTime>;
template struct WaitAwaiter<RoutineWait::Kind::RealTime>;
template struct WaitAwaiter<RoutineWait::Kind::NextFrame>;
template struct WaitAwaiter<RoutineWait::Kind::Until>;
}  // namespace detail

detail::WaitAwaiter<RoutineWait::Kind::GameTime> Wait(float seconds) {
    detail::WaitAwaiter<RoutineWait::Kind::GameTime> a;
    a.wait.kind = RoutineWait::Kind::GameTime;
    // A duration for now; OnSuspend adds the clock when the routine suspends.
    a.wait.until = seconds;
    return a;
}

detail::WaitAwaiter<RoutineWait::Kind::RealTime> WaitRealtime(float seconds) {
    detail::WaitAwaiter<RoutineWait::Kind::RealTime> a;
    a.wait.kind = RoutineWait::Kind::RealTime;
    a.wait.until = seconds;
    return a;
}

detail::WaitAwaiter<RoutineWait::Kind::NextFrame> NextFrame() {
    detail::WaitAwaiter<RoutineWait::Kind::NextFrame> a;
    a.wait.kind = RoutineWait::Kind::NextFrame;
    return a;
}

detail::WaitAwaiter<RoutineWait::Kind::Until> WaitUntil(std::function<bool()> predicate) {
    detail::WaitAwaiter<RoutineWait::Kind::Until> a;
    a.wait.kind = RoutineWait::Kind::Until;
    a.wait.predicate = std::move(predicate);
    return a;
}

// Also frees routines that are merely suspended or marked stopped; their locals are destroyed but
// their code does not go on.
Scheduler::~Scheduler() {
    for (Entry& e : entries_)
        if (e.handle) e.handle.destroy();
}

// Makes the wait absolute: Wait(0.5) at game time 2.0 gets until = 2.5. The frame number is noted
// so that a wait, even of 0 seconds, does not end in the frame it began.
void Scheduler::OnSuspend(Routine::promise_type& p) {
    p.wait.frame = time_.frameCount;
    switch (p.wait.kind) {
        case RoutineWait::Kind::GameTime:
            p.wait.until += time_.time;
            break;
        case RoutineWait::Kind::RealTime:
            p.wait.until += time_.unscaledTime;
            break;
        default:
            break;
    }
}

void Scheduler::OnRoutineError(const char* what) {
    log_.Error(
        what ? fmt::format("A routine ended with an error: {}; the game goes on without it.", what)
             : "A routine ended with an unknown error; the game goes on without it.");
}

// Takes the coroutine over from routine and runs its first step before returning, so the handle
// may already name a finished routine.
RoutineHandle Scheduler::Start(Routine routine, ObjectId owner, bool keepWhenInactive) {
    Routine::Handle h = routine.Release();
    if (!h) {
        log_.Error(
            "An empty routine was not started: it was started or moved away before; start the "
            "routine a routine function returns, once.");
        return {};
    }
    Entry e;
    e.handle = h;
    e.id = nextId_++;
    e.owner = owner;
    e.keepWhenInactive = keepWhenInactive;
    h.promise().scheduler = this;
    h.promise().id = e.id;
    entries_.push_back(std::move(e));
    // Taken before the step, since the routine may start others and entries_.back() would then be
    // a different entry.
    RoutineHandle result{entries_.back().id};
    RunStep(entries_.size() - 1);
    return result;
}

uint64_t Scheduler::StartChild(Routine::Handle child, uint64_t parentId) {
    Entry* parent = FindEntry(parentId);
    Entry e;
    e.handle = child;
    e.id = nextId_++;
    e.parent = parentId;
    // parent is read only before the push_back below, which may move the entries. Owner and flag
    // are inherited so that StopAll on the owner takes the child as well.
    if (parent) {
        e.owner = parent->owner;
        e.keepWhenInactive = parent->keepWhenInactive;
    }
    child.promise().scheduler = this;
    child.promise().id = e.id;
    uint64_t id = e.id;
    entries_.push_back(std::move(e));
    RunStep(entries_.size() - 1);
    return id;
}

// The pointer holds only until entries_ next grows or is compacted. Ids start at 1, so 0 finds
// nothing and can mean "no parent".
Scheduler::Entry* Scheduler::FindEntry(uint64_t id) {
    for (Entry& e : entries_)
        if (e.id == id) return &e;
    return nullptr;
}

void Scheduler::RunStep(size_t index) {
    Routine::Handle h = entries_[index].handle;
    uint64_t id = entries_[index].id;
    // The old wait is spent; the routine sets a new one if it suspends again.
    h.promise().wait.kind = RoutineWait::Kind::None;
    // While this is above 0 nothing compacts entries_, so indexes stay put and the frame being
    // resumed is not destroyed under itself.
    ++passDepth_;
    h.resume();
    --passDepth_;
    // The vector may have grown while the routine ran.
    Entry* e = &entries_[index];
    if (e->id != id) e = FindEntry(id);
    if (e && h.done()) Finish(static_cast<size_t>(e - entries_.data()));
    if (passDepth_ == 0 && needsCompact_) Compact();
}

void Scheduler::Finish(size_t index) {
    Entry& e = entries_[index];
    e.stopped = true;
    needsCompact_ = true;
    uint64_t parentId = e.parent;
    uint64_t id = e.id;
    if (!parentId) return;
    Entry* parent = FindEntry(parentId);
    if (parent && !parent->stopped &&
        parent->handle.promise().wait.kind == RoutineWait::Kind::Child &&
        parent->handle.promise().wait.child == id) {
        // Resume the waiting parent on its next turn, this frame if it has not
        // had its turn yet.
        parent->handle.promise().wait.kind = RoutineWait::Kind::NextFrame;
        // One frame back makes the wait already over: in frame 10 it stores 9, and Ready tests 10
        // > 9.
        parent->handle.promise().wait.frame = time_.frameCount - 1;
    }
}

// Timed waits need both a later frame and a clock that has reached until. Game time stands still
// at time scale 0 while real time goes on. A predicate is asked at most once per pass, and an
// empty one is never ready.
bool Scheduler::Ready(const Entry& e) const {
    const RoutineWait& w = e.handle.promise().wait;
    switch (w.kind) {
        case RoutineWait::Kind::None:
            return true;
        case RoutineWait::Kind::NextFrame:
            return time_.frameCount > w.frame;
        case RoutineWait::Kind::GameTime:
            return time_.frameCount > w.frame && time_.time >= w.until;
        case RoutineWait::Kind::RealTime:
            return time_.frameCount > w.frame && time_.unscaledTime >= w.until;
        case RoutineWait::Kind::Until:
            return time_.frameCount > w.frame && w.predicate && w.predicate();
        case RoutineWait::Kind::Child:
            // A waiting parent is released by Finish, which changes its wait to NextFrame.
            return false;
    }
    return false;
}

void Scheduler::ResumeReady() {
    ++passDepth_;
    // Routines started during the pass have had their first step already, so they get no second
    // turn in it.
    size_t count = entries_.size();
    for (size_t i = 0; i < count && i < entries_.size(); ++i) {
        if (entries_[i].stopped || !Ready(entries_[i])) continue;
        RunStep(i);
    }
    --passDepth_;
    if (passDepth_ == 0 && needsCompact_) Compact();
}

void Scheduler::Stop(RoutineHandle handle) {
    Entry* e = FindEntry(handle.id);
    if (!e || e->stopped) return;
    e->stopped = true;
    needsCompact_ = true;
    // Children die with their parent.
    for (size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].parent == handle.id) Stop({entries_[i].id});
    // Inside a pass the freeing is left to the outermost RunStep or ResumeReady.
    if (passDepth_ == 0) Compact();
}

void Scheduler::StopAll(ObjectId owner, Which which) {
    bool any = false;
    for (Entry& e : entries_) {
        // Routines picks entries with keepWhenInactive false, DelayedCalls those with it true, All
        // both.
        bool selected = which == Which::All || (which == Which::DelayedCalls) == e.keepWhenInactive;
        if (e.owner == owner && !e.stopped && selected) {
            e.stopped = true;
            any = true;
        }
    }
    if (!any) return;
    needsCompact_ = true;
    if (passDepth_ == 0) Compact();
}

// Frees stopped entries and closes the gaps, keeping the order in which routines take their turns.
// Call it only at passDepth_ 0, as it shifts indexes and destroys frames.
void Scheduler::Compact() {
    needsCompact_ = false;
    size_t out = 0;
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].stopped) {
            entries_[i].handle.destroy();
            continue;
        }
        if (out != i) entries_[out] = std::move(entries_[i]);
        ++out;
    }
    entries_.resize(out);
}

size_t Scheduler::RunningCount() const {
    size_t n = 0;
    for (const Entry& e : entries_)
        if (!e.stopped) ++n;
    return n;
}

bool Scheduler::IsRunning(RoutineHandle handle) const {
    // A finished routine may be marked or already removed; both give false.
    for (const Entry& e : entries_)
        if (e.id == handle.id) return !e.stopped;
    return false;
}

}  // namespace engine

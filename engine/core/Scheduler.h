#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {

struct Time;
class Log;

// Runs the routines of every behaviour of a world. Resumed once per frame,
// after Update; a routine runs its first step as soon as it is started.
// What goes wrong (a routine that throws, one that cannot be started) is
// told in the world's log; nothing is dropped silently.
class Scheduler {
public:
    Scheduler(const Time& time, Log& log) : time_(time), log_(log) {}
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // `keepWhenInactive` routines (delayed calls) survive deactivation of
    // their owner; they stop with CancelInvoke or destruction.
    RoutineHandle Start(Routine routine, ObjectId owner, bool keepWhenInactive = false);
    void Stop(RoutineHandle handle);
    enum class Which { Routines, DelayedCalls, All };
    void StopAll(ObjectId owner, Which which);
    void ResumeReady();

    size_t RunningCount() const;
    bool IsRunning(RoutineHandle handle) const;

    // Called from awaiters and from a routine that ends with an exception.
    void OnSuspend(Routine::promise_type& promise);
    void OnRoutineError(const char* what);
    uint64_t StartChild(Routine::Handle child, uint64_t parentId);

private:
    struct Entry {
        Routine::Handle handle;
        uint64_t id = 0;
        uint64_t parent = 0;
        ObjectId owner;
        bool keepWhenInactive = false;
        bool stopped = false;
    };
    bool Ready(const Entry& e) const;
    void RunStep(size_t index);
    void Finish(size_t index);
    void Compact();
    Entry* FindEntry(uint64_t id);

    const Time& time_;
    Log& log_;
    std::vector<Entry> entries_;
    uint64_t nextId_ = 1;
    int passDepth_ = 0;
    bool needsCompact_ = false;
};

}  // namespace engine

#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

class Scheduler;

// What a suspended routine waits for.
struct RoutineWait {
    enum class Kind : uint8_t { None, GameTime, RealTime, NextFrame, Until, Child };
    Kind kind = Kind::None;
    double until = 0.0;  // game or real time to resume at
    uint64_t frame = 0;  // frame it suspended in; resumes on a later frame
    std::function<bool()> predicate;
    uint64_t child = 0;  // routine id waited on
};

// A step-wise routine: a C++20 coroutine owned by the behaviour that
// started it. Write it as a member function returning Routine and start it
// with Behaviour::StartRoutine.
class Routine {
public:
    struct promise_type {
        Scheduler* scheduler = nullptr;
        uint64_t id = 0;
        RoutineWait wait;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }

    Handle Release() { return std::exchange(handle_, {}); }
    bool valid() const { return static_cast<bool>(handle_); }

    // `co_await OtherRoutine()` runs it under the same owner and resumes
    // when it has finished.
    bool await_ready() const noexcept { return !handle_; }
    void await_suspend(Handle parent);
    void await_resume() const noexcept {}

private:
    Handle handle_;
};

// Identifies a started routine, for StopRoutine.
struct RoutineHandle {
    uint64_t id = 0;
};

namespace detail {
template <RoutineWait::Kind K>
struct WaitAwaiter {
    RoutineWait wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};
}  // namespace detail

// Resumes once this many seconds of scaled game time have passed. Never
// while the time scale is 0; stretched under slow motion.
detail::WaitAwaiter<RoutineWait::Kind::GameTime> Wait(float seconds);
// Resumes after this many seconds of real time, whatever the time scale.
detail::WaitAwaiter<RoutineWait::Kind::RealTime> WaitRealtime(float seconds);
// Resumes on the next frame.
detail::WaitAwaiter<RoutineWait::Kind::NextFrame> NextFrame();
// Resumes on the first frame (after this one) where the predicate holds.
detail::WaitAwaiter<RoutineWait::Kind::Until> WaitUntil(std::function<bool()> predicate);

}  // namespace engine

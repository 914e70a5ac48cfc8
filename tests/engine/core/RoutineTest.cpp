/*
 * Checks when a suspended routine resumes, what stops it, and what happens when it throws or is
 * started twice. Waiter performs one wait chosen by its mode and stores the frame in which it
 * ended; tests step a world and compare that frame with the expected one. Failing pairs a routine
 * that throws with one that counts frames, to show that the second is not disturbed. Delayed calls
 * made with Invoke are tested here too, because they follow other rules on deactivation.
 */
#include <stdexcept>

#include <gtest/gtest.h>

#include "support/TestWorld.h"

namespace {

using engine::Routine;

// Set mode and seconds before calling Run, which reads them when its body runs. A resumedAt of 0
// means "still waiting", so tests step the world at least once before they start Run, to move the
// frame count off 0.
class Waiter : public engine::Behaviour {
public:
    enum class Mode { Game, Real, Until, Nested };
    Mode mode = Mode::Game;
    float seconds = 0.0f;
    uint64_t resumedAt = 0;  // frame count when the wait ended
    bool flag = false;

    Routine Run() {
        switch (mode) {
            case Mode::Game:
                co_await engine::Wait(seconds);
                break;
            case Mode::Real:
                co_await engine::WaitRealtime(seconds);
                break;
            case Mode::Until:
                // The predicate reads the member through this, so a test can change flag between
                // frames while the routine is suspended.
                co_await engine::WaitUntil([this] { return flag; });
                break;
            case Mode::Nested:
                // Run stays suspended until Inner has finished its own wait, so a nested wait
                // takes as long as a direct one.
                co_await Inner();
                break;
        }
        resumedAt = time().frameCount;
    }
    Routine Inner() { co_await engine::Wait(seconds); }
};

struct WaitCase {
    Waiter::Mode mode;
    float seconds;
    float timeScale;
    uint64_t expectedFrames;  // 0: never within the run
};

class RoutineWaitTest : public ::testing::TestWithParam<WaitCase> {};

TEST_P(RoutineWaitTest, ResumesAfterTheRightNumberOfFrames) {
    const WaitCase c = GetParam();
    test::TestWorld t;
    auto& w = t.world.CreateGameObject("w").AddComponent<Waiter>();
    w.mode = c.mode;
    w.seconds = c.seconds;
    t.world.SetTimeScale(c.timeScale);
    t.world.Step(1);
    const uint64_t startFrame = t.world.time().frameCount;
    w.StartRoutine(w.Run());
    // Five spare frames let a late routine show up as a wrong count and not as a missing one. For
    // "never", 5000 frames are far more than the 180 the same wait takes at full scale.
    const uint64_t limit = c.expectedFrames ? c.expectedFrames + 5 : 5000;
    for (uint64_t i = 0; i < limit && !w.resumedAt; ++i) t.world.Step(1);
    if (c.expectedFrames == 0) {
        EXPECT_EQ(w.resumedAt, 0u);
        return;
    }
    ASSERT_NE(w.resumedAt, 0u);
    uint64_t frames = w.resumedAt - startFrame;
    // Float frame times may add one frame, never take one away.
    EXPECT_GE(frames, c.expectedFrames);
    EXPECT_LE(frames, c.expectedFrames + 1);
}

// At 60 frames a second, 3 s of game time take 180 frames at scale 1 and 3 / (0.1 / 60) = 1800 at
// scale 0.1. Real-time waits take 2 * 60 = 120 whatever the scale. A wait of zero still takes one
// frame.
INSTANTIATE_TEST_SUITE_P(Waits, RoutineWaitTest,
                         ::testing::Values(WaitCase{Waiter::Mode::Game, 3.0f, 1.0f, 180},
                                           WaitCase{Waiter::Mode::Game, 3.0f, 0.1f, 1800},
                                           WaitCase{Waiter::Mode::Game, 3.0f, 0.0f, 0},
                                           WaitCase{Waiter::Mode::Game, 0.0f, 1.0f, 1},
                                           WaitCase{Waiter::Mode::Real, 2.0f, 0.0f, 120},
                                           WaitCase{Waiter::Mode::Real, 2.0f, 0.1f, 120},
                                           WaitCase{Waiter::Mode::Nested, 1.0f, 1.0f, 60}));

TEST(RoutineTest, WaitUntilResumesOnTheFrameAfterThePredicateHolds) {
    test::TestWorld t;
    auto& w = t.world.CreateGameObject("w").AddComponent<Waiter>();
    w.mode = Waiter::Mode::Until;
    t.world.Step(1);
    w.StartRoutine(w.Run());
    t.world.Step(10);
    EXPECT_EQ(w.resumedAt, 0u);
    // Set between two frames, so the very next Step must see it and resume the routine.
    w.flag = true;
    t.world.Step(1);
    EXPECT_EQ(w.resumedAt, t.world.time().frameCount);
}

TEST(RoutineTest, RoutinesStopWithTheirObjectAndWithStopAll) {
    test::TestWorld t;
    auto& go = t.world.CreateGameObject("w");
    auto& w = go.AddComponent<Waiter>();
    w.seconds = 1.0f;
    t.world.Step(1);

    w.StartRoutine(w.Run());
    // Off and on again with no frame between: the routine must be gone already, not merely paused.
    // The 120 frames below are twice its 1 s wait, so a survivor would have resumed.
    go.SetActive(false);
    go.SetActive(true);
    t.world.Step(120);
    EXPECT_EQ(w.resumedAt, 0u) << "deactivation stops routines";

    w.StartRoutine(w.Run());
    w.StopAllRoutines();
    t.world.Step(120);
    EXPECT_EQ(w.resumedAt, 0u);

    // The component is destroyed along with its object, so the check reads the scheduler's count
    // and no longer touches w.
    w.StartRoutine(w.Run());
    t.world.Destroy(&go);
    t.world.Step(120);  // the routine's frame is gone with its owner; ASan checks it
    EXPECT_EQ(t.world.scheduler().RunningCount(), 0u);
}

TEST(RoutineTest, DisablingOnlyTheBehaviourKeepsItsRoutines) {
    test::TestWorld t;
    auto& w = t.world.CreateGameObject("w").AddComponent<Waiter>();
    w.seconds = 0.5f;
    t.world.Step(1);
    w.StartRoutine(w.Run());
    w.SetEnabled(false);
    // The wait needs 30 frames; ten more leave room for rounding.
    t.world.Step(40);
    EXPECT_NE(w.resumedAt, 0u);
}

TEST(RoutineTest, InvokeRunsOnceAfterItsDelayAndSurvivesDeactivation) {
    test::TestWorld t;
    auto& go = t.world.CreateGameObject("w");
    auto& w = go.AddComponent<Waiter>();
    int calls = 0;
    // Unlike a routine, this call is kept although its object is switched off and stays off until
    // it has run.
    w.Invoke([&] { ++calls; }, 1.0f);
    go.SetActive(false);
    // 59 frames are about 0.983 s, and the two below bring it to 61/60 s, past the delay. The 120
    // after that show that it does not repeat.
    t.world.Step(59);
    EXPECT_EQ(calls, 0);
    t.world.Step(2);
    EXPECT_EQ(calls, 1);
    t.world.Step(120);
    EXPECT_EQ(calls, 1);

    go.SetActive(true);
    w.Invoke([&] { ++calls; }, 0.5f);
    w.CancelInvoke();
    t.world.Step(60);
    EXPECT_EQ(calls, 1);
}

// A routine that fails ends alone and says so in the log; the frame loop,
// the owner and the other routines go on.
class Failing : public engine::Behaviour {
public:
    int after = 0;  // steps of the routine that runs beside it
    Routine Throws(bool standard) {
        // Suspends first, so that the throw happens inside the frame loop and not while the
        // routine is being started.
        co_await engine::NextFrame();
        if (standard) throw std::runtime_error("out of ammunition");
        // An int carries no message, so this takes the "unknown error" line.
        throw 7;
    }
    Routine Counts() {
        for (;;) {
            co_await engine::NextFrame();
            ++after;
        }
    }
};

TEST(RoutineTest, ARoutineThatThrowsEndsWithOneLogLineAndTheOthersGoOn) {
    struct Case {
        bool standard;
        const char* line;
    };
    for (const Case& c :
         {Case{true,
               "A routine ended with an error: out of ammunition; the game goes on without it."},
          Case{false, "A routine ended with an unknown error; the game goes on without it."}}) {
        test::TestWorld t;
        auto& f = t.world.CreateGameObject("f").AddComponent<Failing>();
        f.StartRoutine(f.Throws(c.standard));
        f.StartRoutine(f.Counts());
        EXPECT_EQ(t.world.scheduler().RunningCount(), 2u);
        t.world.Step(3);
        EXPECT_EQ(t.world.log.Count(c.line), 1) << c.line;
        EXPECT_EQ(t.world.scheduler().RunningCount(), 1u);
        // Three steps in three frames: the counter did not miss even the frame in which the other
        // routine threw.
        EXPECT_EQ(f.after, 3);
    }
}

TEST(RoutineTest, StartingARoutineTwiceIsRefusedWithALogLine) {
    test::TestWorld t;
    auto& f = t.world.CreateGameObject("f").AddComponent<Failing>();
    Routine r = f.Counts();
    EXPECT_TRUE(t.world.scheduler().IsRunning(f.StartRoutine(std::move(r))));
    // The first start moved the routine out of r, so this one hands over an empty routine. It gets
    // a handle that is not running, and the count below stays at 1.
    EXPECT_FALSE(t.world.scheduler().IsRunning(f.StartRoutine(std::move(r))));
    EXPECT_EQ(t.world.log.Count("An empty routine was not started: it was started or moved away "
                                "before; start the routine a routine function returns, once."),
              1);
    EXPECT_EQ(t.world.scheduler().RunningCount(), 1u);
}

}  // namespace

/*
 * Checks the order of an object's call-backs and the moment at which activation, destruction and
 * fixed steps take effect. Recorder appends "object.callback" strings to one global list while the
 * fixture's world is stepped by a known number of frames. Tests then compare that list, or ask a
 * handle whether its object still exists. They clear the list between phases, so an expectation
 * covers just what happened since the last clear.
 */
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/TestWorld.h"

namespace {

using engine::GameObject;
using engine::Routine;

// Global, so it outlives each test's world; the fixture's SetUp empties it, or entries would carry
// over into the next test.
std::vector<std::string> events;

// Records every call-back it gets, with its object's name.
class Recorder : public engine::Behaviour {
public:
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override {
        Note("Start");
        StartRoutine(EveryFrame());
    }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }

    // Waits before it notes, so the frame that runs Start records no "Routine"; the first one
    // comes a frame later, between Update and LateUpdate. The loop has no end, so the scheduler
    // counts this routine as running until something stops it.
    Routine EveryFrame() {
        for (;;) {
            co_await engine::NextFrame();
            Note("Routine");
        }
    }

private:
    void Note(const char* what) { events.push_back(gameObject().name + "." + what); }
};

// Creates a recorder object during its first Update.
class Spawner : public engine::Behaviour {
public:
    void Update() override {
        // Update runs again in the second Step; without this guard a second child would be made
        // and add its own entries to the list.
        if (spawned) return;
        spawned = true;
        events.push_back("spawn");
        world().CreateGameObject("child").AddComponent<Recorder>();
    }
    bool spawned = false;
};

class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override { events.clear(); }
    test::TestWorld t;
};

// Awake and OnEnable run inside AddComponent, before any frame. Start waits for the first Step and
// is absent from the second.
TEST_F(LifecycleTest, CallbacksRunInFrameOrder) {
    t.world.CreateGameObject("a").AddComponent<Recorder>();
    EXPECT_EQ(events, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));

    events.clear();
    t.world.Step(1);  // 1/60 s: no fixed step is due yet
    EXPECT_EQ(events, (std::vector<std::string>{"a.Start", "a.Update", "a.LateUpdate"}));

    events.clear();
    t.world.Step(1);  // 2/60 s: one 0.02 s step is due
    EXPECT_EQ(events,
              (std::vector<std::string>{"a.FixedUpdate", "a.Update", "a.Routine", "a.LateUpdate"}));
}

TEST_F(LifecycleTest, ObjectCreatedDuringUpdateStartsNextFrame) {
    t.world.CreateGameObject("spawner").AddComponent<Spawner>();
    t.world.Step(1);
    // The child wakes at once, inside the spawner's Update, but gets neither Start nor Update in
    // the frame that made it.
    EXPECT_EQ(events, (std::vector<std::string>{"spawn", "child.Awake", "child.OnEnable"}));
    events.clear();
    t.world.Step(1);
    // Guards the two index reads below. In this second frame 2/60 s has passed, so a 0.02 s step
    // is due, and Start must still come before it.
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(events[0], "child.Start");
    EXPECT_EQ(events[1], "child.FixedUpdate");
}

TEST_F(LifecycleTest, DeactivationDisablesAndStopsRoutinesWithoutRestart) {
    GameObject& parent = t.world.CreateGameObject("p");
    GameObject& child = t.world.CreateGameObject("c", &parent.transform());
    child.AddComponent<Recorder>();
    t.world.Step(2);
    // The one routine is EveryFrame, started by the child's Start in the first of the two frames.
    EXPECT_EQ(t.world.scheduler().RunningCount(), 1u);

    events.clear();
    parent.SetActive(false);
    EXPECT_EQ(events, (std::vector<std::string>{"c.OnDisable"}));
    // Switching the parent off leaves the child's own flag set; just its state in the hierarchy
    // changes.
    EXPECT_FALSE(child.activeInHierarchy());
    EXPECT_TRUE(child.activeSelf());
    EXPECT_EQ(t.world.scheduler().RunningCount(), 0u);

    events.clear();
    t.world.Step(3);
    EXPECT_TRUE(events.empty());

    parent.SetActive(true);
    t.world.Step(1);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.front(), "c.OnEnable");
    // Since Start alone starts the routine, a second activation does not bring the routine back
    // either.
    EXPECT_EQ(std::count(events.begin(), events.end(), "c.Start"), 0) << "Start runs once";
    EXPECT_EQ(std::count(events.begin(), events.end(), "c.Update"), 1);
}

TEST_F(LifecycleTest, DisabledBehaviourIsAwokenButNotStarted) {
    // The object is off while the component is added, so the component can be disabled before any
    // OnEnable could run.
    GameObject& go = t.world.CreateGameObject("go", nullptr);
    go.SetActive(false);
    auto& r = go.AddComponent<Recorder>();
    r.SetEnabled(false);
    go.SetActive(true);
    EXPECT_EQ(events, (std::vector<std::string>{"go.Awake"}));
    t.world.Step(2);
    EXPECT_EQ(events.size(), 1u);
    r.SetEnabled(true);
    t.world.Step(1);
    // Entry 0 is still the Awake from above, so the new entries begin at index 1.
    EXPECT_EQ(events[1], "go.OnEnable");
    EXPECT_EQ(events[2], "go.Start");
}

TEST_F(LifecycleTest, DestroyTakesEffectAtTheEndOfTheFrame) {
    GameObject& go = t.world.CreateGameObject("d");
    go.AddComponent<Recorder>();
    GameObject& kid = t.world.CreateGameObject("k", &go.transform());
    engine::Ref<GameObject> handle(&go);
    engine::Ref<GameObject> kidHandle(&kid);
    t.world.Step(1);

    events.clear();
    t.world.Destroy(&go);
    EXPECT_TRUE(handle);  // still there until the frame ends
    EXPECT_NE(t.world.FindByPath("d/k"), nullptr);
    t.world.Step(1);
    // The child had no Destroy call of its own; it goes with its parent in the same frame.
    EXPECT_FALSE(handle);
    EXPECT_FALSE(kidHandle);
    EXPECT_EQ(t.world.FindByPath("d"), nullptr);
    // It still had its frame, then went.
    EXPECT_EQ(events.back(), "d.OnDestroy");
    EXPECT_NE(std::find(events.begin(), events.end(), "d.OnDisable"), events.end());
}

TEST_F(LifecycleTest, DestroyAfterDelayRunsOnGameTime) {
    GameObject& go = t.world.CreateGameObject("timed");
    engine::Ref<GameObject> handle(&go);
    t.world.Destroy(&go, 1.0f);
    // 59 frames are about 0.983 s, just short of the 1 s delay.
    t.world.Step(59);
    EXPECT_TRUE(handle);
    t.world.SetTimeScale(0.0f);
    t.world.Step(600);
    EXPECT_TRUE(handle) << "a paused game destroys nothing on a timer";
    t.world.SetTimeScale(1.0f);
    // Brings game time to 61/60 s. One frame would land on 1 s exactly, where float rounding could
    // decide the result.
    t.world.Step(2);
    EXPECT_FALSE(handle);
}

TEST_F(LifecycleTest, StaleHandleNeverRevivesWhenTheSlotIsReused) {
    GameObject& a = t.world.CreateGameObject("a");
    auto& comp = a.AddComponent<Recorder>();
    engine::Ref<GameObject> old(&a);
    engine::Ref<Recorder> oldComp(&comp);
    t.world.Destroy(&a);
    t.world.Step(1);
    // Gives the world ten chances to put a new object where the destroyed one was; the old handles
    // must stay empty all the same.
    for (int i = 0; i < 10; ++i) t.world.CreateGameObject(std::to_string(i));
    EXPECT_FALSE(old);
    EXPECT_FALSE(oldComp);
    EXPECT_EQ(old.get(), nullptr);
}

TEST_F(LifecycleTest, FixedStepsFollowGameTime) {
    struct Counter : engine::Behaviour {
        int steps = 0;
        void FixedUpdate() override { ++steps; }
    };
    auto& c = t.world.CreateGameObject("c").AddComponent<Counter>();
    t.world.Step(60);
    // 60 frames are 1 s of game time, and 1 / 0.02 = 50 steps.
    EXPECT_EQ(c.steps, 50);
    t.world.SetTimeScale(0.0f);
    t.world.Step(60);
    EXPECT_EQ(c.steps, 50);
    t.world.SetTimeScale(0.5f);
    t.world.Step(120);
    // 120 frames at half scale add 1 s of game time, so 50 more steps.
    EXPECT_EQ(c.steps, 100);
}

TEST_F(LifecycleTest, IdleBehavioursJoinNoFrameList) {
    struct Idle : engine::Behaviour {};
    static_assert(engine::HookMaskOf<Idle>() == 0);
    // Recorder also overrides Awake, Start and others, but the mask holds just the three per-frame
    // hooks.
    static_assert(engine::HookMaskOf<Recorder>() ==
                  (engine::kHookUpdate | engine::kHookFixedUpdate | engine::kHookLateUpdate));
}

}  // namespace

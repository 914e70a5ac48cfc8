// The engine's input: what writers give between frames becomes one frame
// every reader sees alike, with exact "down this frame" and "up this
// frame"; a recorded run plays again frame for frame.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/input/InputRecording.h"
#include "engine/ui/UiInput.h"
#include "support/TestWorld.h"

namespace {

using engine::Input;
using engine::InputAction;
using engine::InputFrame;
using engine::Key;
using engine::TouchPhase;

// One action stands in for them all in the edge tests, and the cases that press Key::MouseLeft
// rely on the desktop bindings tying that key to it.
constexpr InputAction kFire = InputAction::Fire;

// The flags are compared together, so a case fails on an extra edge as well as on a missing one.
// They are not exclusive: a tap reads {false, true, true}, and a release followed by a new press
// reads {true, true, true}.
struct Seen {
    bool held, down, up;
    bool operator==(const Seen&) const = default;
};

// GoogleTest finds this through argument-dependent lookup, so it has to stay in the same namespace
// as Seen. Without it a failed comparison would print the raw bytes.
void PrintTo(const Seen& s, std::ostream* os) {
    *os << "{held " << s.held << ", down " << s.down << ", up " << s.up << "}";
}

Seen FireSeen(const Input& in) {
    return {in.Held(kFire), in.Down(kFire), in.Up(kFire)};
}

// The frames of a case run in order on a single Input, so what an entry expects depends on the
// state the entries before it left behind.
struct EdgeCase {
    const char* what;
    // What the writers give before each frame, and what the frame shows.
    std::vector<std::pair<std::function<void(Input&)>, Seen>> frames;
};

// Only the name is printed, because the std::function objects in the frames have no readable form.
void PrintTo(const EdgeCase& c, std::ostream* os) {
    *os << c.what;
}

// A frame without writes shows that an edge lasts one frame while the held state carries over.
const auto kNothing = [](Input&) {};
const auto kPress = [](Input& in) { in.Press(kFire); };
const auto kRelease = [](Input& in) { in.Release(kFire); };

class InputEdgeTest : public ::testing::TestWithParam<EdgeCase> {};

TEST_P(InputEdgeTest, DownAndUpAreExactPerFrame) {
    Input in;
    // Needed by the cases that work through keys. The ones that call Press, Release or Tap name
    // the action directly.
    in.UseDesktopBindings();
    uint64_t frame = 0;
    int i = 0;
    for (const auto& [give, seen] : GetParam().frames) {
        // Writes must come before BeginFrame, which turns what was given since the last frame into
        // the state the readers see.
        give(in);
        in.BeginFrame(++frame);
        // EXPECT rather than ASSERT lets the later frames run too. The printed index counts from
        // 0, while the frame numbers given to BeginFrame start at 1.
        EXPECT_EQ(FireSeen(in), seen) << "frame " << i;
        ++i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InputEdgeTest,
    testing::Values(
        EdgeCase{"press, hold, release",
                 {{kPress, {true, true, false}},
                  {kNothing, {true, false, false}},
                  {kPress, {true, false, false}},  // pressing what is held changes nothing
                  {kRelease, {false, false, true}},
                  {kRelease, {false, false, false}},
                  {kNothing, {false, false, false}}}},
        EdgeCase{"a tap between two frames is down and up in one frame",
                 {{[](Input& in) { in.Tap(kFire); }, {false, true, true}},
                  {kNothing, {false, false, false}}}},
        EdgeCase{"press and release between two frames is a tap",
                 {{[](Input& in) {
                       // Both writes fall before one BeginFrame, so the action ends up released
                       // although both edges are reported, the same result as Tap gives.
                       in.Press(kFire);
                       in.Release(kFire);
                   },
                   {false, true, true}}}},
        EdgeCase{"a quick re-press of a held button is seen",
                 {{kPress, {true, true, false}},
                  {[](Input& in) {
                       // The button is held before and after, so comparing only the held state of
                       // two frames would miss this. Both edges have to be kept from the writes
                       // themselves.
                       in.Release(kFire);
                       in.Press(kFire);
                   },
                   {true, true, true}},
                  {kNothing, {true, false, false}}}},
        EdgeCase{"a bound key presses the action",
                 {{[](Input& in) { in.PressKey(Key::MouseLeft); }, {true, true, false}},
                  {[](Input& in) { in.ReleaseKey(Key::MouseLeft); }, {false, false, true}}}},
        EdgeCase{"the action stays held while any of its sources holds it",
                 {{[](Input& in) { in.PressKey(Key::MouseLeft); }, {true, true, false}},
                  {kPress, {true, false, false}},
                  {[](Input& in) { in.ReleaseKey(Key::MouseLeft); }, {true, false, false}},
                  {kRelease, {false, false, true}}}},
        EdgeCase{"a tapped key taps the action",
                 {{[](Input& in) {
                       // The same tap as above, but the edges have to pass through the key binding
                       // to reach the action.
                       in.PressKey(Key::MouseLeft);
                       in.ReleaseKey(Key::MouseLeft);
                   },
                   {false, true, true}}}},
        EdgeCase{"an unbound key presses nothing",
                 {{[](Input& in) { in.PressKey(Key::Z); }, {false, false, false}}}}));

// Writes a behaviour makes during a frame count for the next frame; every
// reader of a frame sees the same input.
class FireWriter : public engine::Behaviour {
public:
    void Update() override {
        // The press is made while frame 2 is running, so it first shows in frame 3. Nothing
        // releases it, which is why frame 4 still reads held but no longer down.
        if (time().frameCount == 2) world().input.Press(kFire);
    }
};
class FireReader : public engine::Behaviour {
public:
    // One entry per frame from each side of the writer's Update. If a write leaked into the
    // running frame, late would differ from early in frame 2.
    std::vector<Seen> early, late;
    void Update() override { early.push_back(FireSeen(input())); }
    void LateUpdate() override { late.push_back(FireSeen(input())); }
};

TEST(InputFrameTest, ReadersSeeOneFrameAndWritesDuringItCountForTheNext) {
    test::TestWorld t;
    engine::GameObject& go = t.world.CreateGameObject("Probe");
    auto& reader = go.AddComponent<FireReader>();
    go.AddComponent<FireWriter>();  // updates after the reader's Update, before its LateUpdate
    t.world.Step(4);
    // Entry 0 is frame 1. The press written in frame 2 appears at entry 2 as held and down, and at
    // entry 3 as held alone.
    const std::vector<Seen> expected = {
        {false, false, false}, {false, false, false}, {true, true, false}, {true, false, false}};
    EXPECT_EQ(reader.early, expected);
    EXPECT_EQ(reader.late, expected);
}

TEST(InputFrameTest, DeltasAddUpBetweenFramesAndLevelsStay) {
    Input in;
    // Look steps are summed: 3 + 2 = 5 across and -1 + 4 = 3 the other way.
    in.AddLook(3, -1);
    in.AddLook(2, 4);
    in.AddWheel(1);
    in.AddWheel(2);
    // Positions replace each other instead of adding up. With no earlier frame to measure from,
    // the delta starts at the first position given: 110 - 100 = 10 and 45 - 50 = -5.
    in.MovePointer({100, 50});
    in.MovePointer({110, 45});
    in.SetAxis(engine::InputAxis::MoveX, 3.0f);
    in.BeginFrame(1);
    EXPECT_EQ(in.Look(), glm::vec2(5, 3));
    EXPECT_FLOAT_EQ(in.Wheel(), 3.0f);
    EXPECT_TRUE(in.HasPointer());
    EXPECT_EQ(in.PointerPosition(), glm::vec2(110, 45));
    EXPECT_EQ(in.PointerDelta(), glm::vec2(10, -5)) << "measured from the first place it was";
    EXPECT_FLOAT_EQ(in.Axis(engine::InputAxis::MoveX), 1.0f) << "clamped";

    // Nothing was written since frame 1, so the look, wheel and pointer deltas fall back to zero,
    // while the pointer position and the axis keep their values.
    in.BeginFrame(2);
    EXPECT_EQ(in.Look(), glm::vec2(0));
    EXPECT_FLOAT_EQ(in.Wheel(), 0.0f);
    EXPECT_EQ(in.PointerDelta(), glm::vec2(0));
    EXPECT_EQ(in.PointerPosition(), glm::vec2(110, 45));
    EXPECT_FLOAT_EQ(in.Axis(engine::InputAxis::MoveX), 1.0f);
    // A relative move gives the delta directly and also shifts the stored position: 110 - 4 = 106
    // and 45 + 2 = 47.
    in.MovePointerBy({-4, 2});  // a locked cursor
    in.BeginFrame(3);
    EXPECT_EQ(in.PointerDelta(), glm::vec2(-4, 2));
    EXPECT_EQ(in.PointerPosition(), glm::vec2(106, 47));
}

TEST(InputFrameTest, GunSlotsAreChosenForOneFrameByButtonOrNumberKey) {
    Input in;
    in.UseDesktopBindings();
    in.BeginFrame(1);
    EXPECT_EQ(in.GunSlot(), InputFrame::kNoGunSlot);
    in.SelectGun(4);
    in.SelectGun(1);
    in.BeginFrame(2);
    EXPECT_EQ(in.GunSlot(), 1) << "the last choice counts";
    in.BeginFrame(3);
    EXPECT_EQ(in.GunSlot(), InputFrame::kNoGunSlot);
    // Slots count from 0 and the number keys from 1, so Digit3 chooses slot 2.
    in.PressKey(Key::Digit3);
    in.BeginFrame(4);
    EXPECT_EQ(in.GunSlot(), 2);
    // The key has not been released, so this shows that the choice comes from the press and not
    // from the held state.
    in.BeginFrame(5);
    EXPECT_EQ(in.GunSlot(), InputFrame::kNoGunSlot) << "a held number key chooses once";
    // A negative slot reads as no choice.
    in.SelectGun(-1);
    in.BeginFrame(6);
    EXPECT_EQ(in.GunSlot(), InputFrame::kNoGunSlot);
}

TEST(InputFrameTest, TouchesGoThroughTheirPhases) {
    Input in;
    in.BeginTouch(7, {10, 10});
    in.BeginFrame(1);
    // ASSERT, because GetTouch(0) below needs a touch to be there.
    ASSERT_EQ(in.TouchCount(), 1);
    EXPECT_EQ(in.GetTouch(0).id, 7);
    EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Began);

    in.BeginFrame(2);
    EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Stationary);
    // Finger 7 moves from (10, 10) to (14, 13), hence the delta of (4, 3). Finger 9 began later
    // and takes index 1, so touches keep the order in which they began.
    in.MoveTouch(7, {14, 13});
    in.BeginTouch(9, {50, 50});
    in.BeginFrame(3);
    ASSERT_EQ(in.TouchCount(), 2);
    EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(in.GetTouch(0).delta, glm::vec2(4, 3));
    EXPECT_EQ(in.GetTouch(1).phase, TouchPhase::Began);

    // A finger that ends or is cancelled stays in the list for one more frame, so readers can see
    // its last phase, and is gone in the frame after.
    in.EndTouch(7, {14, 13});
    in.CancelTouch(9);
    in.BeginFrame(4);
    ASSERT_EQ(in.TouchCount(), 2);
    EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(in.GetTouch(1).phase, TouchPhase::Canceled);
    in.BeginFrame(5);
    EXPECT_EQ(in.TouchCount(), 0);

    // A finger that comes and goes between two frames is still seen.
    in.BeginTouch(3, {1, 1});
    // Began and Ended cannot share a frame because a touch has a single phase. The end is
    // therefore held back: Began in frame 6, Ended in frame 7, gone in frame 8.
    in.EndTouch(3, {1, 1});
    in.BeginFrame(6);
    ASSERT_EQ(in.TouchCount(), 1);
    EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Began);
    in.BeginFrame(7);
    ASSERT_EQ(in.TouchCount(), 1);
    EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Ended);
    in.BeginFrame(8);
    EXPECT_EQ(in.TouchCount(), 0);

    // Two fingers more than fit, each with its own id, so the limit is reached by count and not by
    // repeated ids.
    for (int id = 0; id < InputFrame::kMaxTouches + 2; ++id) in.BeginTouch(id, {0, 0});
    in.BeginFrame(9);
    EXPECT_EQ(in.TouchCount(), InputFrame::kMaxTouches) << "fingers past the last are ignored";
}

// A scripted person: a different mix of input each frame.
void GiveScripted(Input& in, int frame) {
    // What is given depends on the frame number alone. Over frames 2 to 14 the action is released
    // at 4 without having been pressed, then pressed at 8 and released at 11.
    if (frame % 7 == 1) in.Press(kFire);
    if (frame % 7 == 4) in.Release(kFire);
    if (frame % 5 == 0) in.Tap(InputAction::Reload);
    if (frame % 3 == 0) in.AddLook(0.5f * static_cast<float>(frame), -1.0f);
    if (frame == 6) in.PressKey(Key::MouseRight);
    if (frame == 9) in.ReleaseKey(Key::MouseRight);
    if (frame == 8) in.SelectGun(3);
    if (frame == 2) in.BeginTouch(1, {5, 5});
    // The finger moves each frame from 3 to 9, its x going from 8 to 14, before it ends at x = 20
    // in frame 10.
    if (frame > 2 && frame < 10) in.MoveTouch(1, {5.0f + static_cast<float>(frame), 5});
    if (frame == 10) in.EndTouch(1, {20, 5});
    in.MovePointer({static_cast<float>(frame), 2.0f * static_cast<float>(frame)});
    in.AddWheel(frame % 2 ? 1.0f : 0.0f);
}

TEST(InputRecordingTest, ARecordedRunReplaysFrameForFrame) {
    Input person;
    person.UseDesktopBindings();
    engine::InputRecording recording;
    person.BeginFrame(1);
    // Recording begins after frame 1 was made, so frame 2 is the first one stored.
    person.StartRecording(recording);
    // A click is stamped with the frame that comes next, so this one gets 2, and the one noted
    // ahead of BeginFrame(5) gets 5.
    person.NoteClick("Canvas/Before");  // before the first recorded frame
    std::vector<InputFrame> seen;
    for (int f = 2; f <= 14; ++f) {
        GiveScripted(person, f);
        if (f == 5) person.NoteClick("Canvas/Ok");
        person.BeginFrame(static_cast<uint64_t>(f));
        seen.push_back(person.frame());
    }
    person.StopRecording();
    // This frame comes after the recording stopped and must not be added: the recording has to
    // equal the 13 frames seen, 2 to 14.
    person.BeginFrame(15);

    ASSERT_EQ(recording.firstFrame, 2u);
    EXPECT_EQ(recording.frames, seen);
    ASSERT_EQ(recording.ui.size(), 2u);
    EXPECT_EQ(recording.ui[0].frame, 2u);
    EXPECT_EQ(recording.ui[1].frame, 5u);
    EXPECT_EQ(recording.ui[1].path, "Canvas/Ok");

    // Played into a fresh input (no bindings: the keys' actions are in the
    // frames), each frame reads exactly as recorded, whatever else writes.
    Input replayed;
    for (size_t i = 0; i < recording.frames.size(); ++i) {
        // A live write that competes with the replay. Crouch is not part of the script, so if it
        // got through, the comparison would fail.
        replayed.Press(InputAction::Crouch);
        replayed.Replay(recording.frames[i]);
        // The numbers differ from the recorded ones on purpose of the check: a frame has to
        // compare equal whatever number it is played under.
        replayed.BeginFrame(100 + i);
        EXPECT_EQ(replayed.frame(), seen[i]) << "frame " << i;
    }
}

TEST(InputRecordingTest, AfterAReplayedFrameLiveInputGoesOnFromItsState) {
    InputFrame held;
    // Held and down together describe the frame in which the press happens, so the live frame
    // after it must keep the first and drop the second.
    held.actions.held = held.actions.down = engine::ActionBit(kFire);
    held.hasPointer = true;
    held.pointer = {40, 30};
    Input in;
    in.Replay(held);
    in.BeginFrame(1);
    EXPECT_EQ(FireSeen(in), (Seen{true, true, false}));
    in.BeginFrame(2);
    EXPECT_EQ(FireSeen(in), (Seen{true, false, false})) << "still held, not pressed again";
    // The live pointer is measured from the replayed one, 45 - 40 = 5, and the release ends a hold
    // that only the replayed frame had started.
    in.MovePointer({45, 30});
    in.Release(kFire);
    in.BeginFrame(3);
    EXPECT_EQ(FireSeen(in), (Seen{false, false, true}));
    EXPECT_EQ(in.PointerDelta(), glm::vec2(5, 0));
}

// A menu whose buttons count their clicks, for playback of UI input.
class ClickCounter : public engine::Behaviour {
public:
    std::vector<uint64_t> clickedIn;  // frame counts at each click
    // Clicks arrive between steps, so the count recorded is that of the last finished frame, not
    // of the one about to run.
    void OnClickGo() { clickedIn.push_back(time().frameCount); }
};

TEST(InputRecordingTest, PlaybackWorksTheRecordedControlsBeforeTheirFrames) {
    // The button finds its handler by object name and method name, so both strings have to match
    // the Menu object and the name registered in load.
    constexpr const char* kScene = R"({"objects": [
        {"name": "Menu", "components": [{"type": "ClickCounter"}]},
        {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
          {"name": "Go", "components": [
            {"type": "Button", "fields": {"onClick": [{"target": "Menu", "method": "OnClickGo"}]}}]}]}]})";
    const auto load = [&](test::TestWorld& t) {
        // The type and its method must be registered before the scene that names them is loaded.
        t.registry.Register<ClickCounter>("ClickCounter")
            .Method("OnClickGo", &ClickCounter::OnClickGo);
        EXPECT_EQ(t.LoadScene(kScene), "");
        return t.Find("Menu")->GetComponent<ClickCounter>();
    };

    engine::InputRecording recording;
    std::vector<InputFrame> given;
    {
        test::TestWorld person;
        ClickCounter* menu = load(person);
        // Three unrecorded frames make the recording start at frame 4, so playback in a new world
        // has to line clicks up by their place in the run, not by absolute number.
        person.world.Step(3);
        person.world.input.StartRecording(recording);
        for (int f = 0; f < 6; ++f) {
            // At f = 1 four steps are done and at f = 4 seven, which gives the counts {4, 7}
            // expected below.
            if (f == 1 || f == 4) engine::ui::Click(person.world, "Canvas/Go");
            if (f == 2) engine::ui::Click(person.world, "Canvas/Missing");
            // A different look in each frame makes a skipped or shifted frame show up in the
            // comparison.
            person.world.input.AddLook(static_cast<float>(f), 0);
            person.world.Step(1);
            given.push_back(person.world.input.frame());
        }
        EXPECT_EQ(menu->clickedIn, (std::vector<uint64_t>{4, 7}));
    }
    ASSERT_EQ(recording.ui.size(), 3u) << "a refused tap is the person's input too";

    test::TestWorld replay;
    ClickCounter* menu = load(replay);
    engine::InputPlayback playback(recording);
    std::vector<InputFrame> played;
    // BeforeFrame sets up the clicks and input of one frame, so each true result is followed by
    // exactly one Step.
    while (playback.BeforeFrame(replay.world)) {
        replay.world.Step(1);
        played.push_back(replay.world.input.frame());
    }
    EXPECT_EQ(played, given);
    // The recorded run began three frames later than this one, so 4 and 7 become 1 and 4.
    EXPECT_EQ(menu->clickedIn, (std::vector<uint64_t>{1, 4})) << "the same frames of the run";
    EXPECT_TRUE(replay.world.log.Contains("Click refused: there is no object \"Canvas/Missing\"."));
    EXPECT_TRUE(playback.finished());
}

}  // namespace

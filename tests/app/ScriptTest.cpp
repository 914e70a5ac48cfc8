// Scripted input as a tester writes it: the lines a script refuses before
// play, what the lines it takes give the engine's input and the UI, and
// its waits on the unscaled clock.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/ContentObjects.h"
#include "app/Script.h"
#include "engine/input/InputRecording.h"
#include "support/TestWorld.h"
#include "support/app/HeadlessGame.h"

namespace {

using longshot::Script;

// `what` becomes the end of the test's name, so it may hold only letters, digits and underscores
// and must differ from case to case.
struct BadLine {
    const char* what;
    std::string text;
    std::string error;  // the one line, in full
};

// GoogleTest finds this overload through the namespace of BadLine and prints the short name in
// place of the raw bytes.
void PrintTo(const BadLine& c, std::ostream* os) {
    *os << c.what;
}

class ScriptRefusalTest : public testing::TestWithParam<BadLine> {};

TEST_P(ScriptRefusalTest, ABadLineIsRefusedWithItsNumberAndWhatIsWrong) {
    const BadLine& c = GetParam();
    Script script;
    std::string error;
    // The bad line is the fourth: a comment, an empty line and a valid wait come before it. The 4
    // in each message thus shows that comments and empty lines are counted. The valid line after
    // it must not rescue the parse.
    EXPECT_FALSE(Script::Parse("# buy a gun\n\nwait 3.5\n" + c.text + "\nframes 2\n", "buy.txt",
                               script, error));
    EXPECT_EQ(error, c.error);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ScriptRefusalTest,
    testing::Values(
        BadLine{"unknown_command", "jump 3",
                "buy.txt:4: unknown command \"jump\" (the commands are click, slider, wait, "
                "frames, press, release, tap, look, pilot)."},
        BadLine{"negative_wait", "wait -2", "buy.txt:4: a wait cannot be negative: -2."},
        BadLine{"wait_not_a_number", "wait soon",
                "buy.txt:4: wait wants a number of seconds, not \"soon\"."},
        BadLine{"wait_without_seconds", "wait",
                "buy.txt:4: wait wants a number of seconds: \"wait\"."},
        BadLine{"unknown_action", "press Jump",
                "buy.txt:4: unknown action \"Jump\" (the actions are Fire, Zoom, Reload, Crouch, "
                "Pause, GunNext, GunPrevious, Grenade)."},
        BadLine{"two_actions", "tap Fire Zoom",
                "buy.txt:4: tap wants one action: \"tap Fire Zoom\"."},
        BadLine{"negative_frames", "frames -1",
                "buy.txt:4: frames wants a whole number of frames, 0 or more, not \"-1\"."},
        BadLine{"fractional_frames", "frames 2.5",
                "buy.txt:4: frames wants a whole number of frames, 0 or more, not \"2.5\"."},
        BadLine{
            "click_without_path", "click",
            "buy.txt:4: click wants the path of a UI object, such as Canvas/Buttons/PlayButton."},
        BadLine{"slider_without_value", "slider Canvas/Volume",
                "buy.txt:4: slider wants a path and a value: \"slider Canvas/Volume\"."},
        BadLine{"slider_value_not_a_number", "slider Canvas/Volume loud",
                "buy.txt:4: slider wants a number as its value, not \"loud\"."},
        BadLine{"look_with_one_angle", "look 10",
                "buy.txt:4: look wants a yaw and a pitch in degrees: \"look 10\"."},
        BadLine{"look_not_numbers", "look left up",
                "buy.txt:4: look wants two numbers of degrees: \"look left up\"."},
        BadLine{"unknown_pilot", "pilot novice",
                "buy.txt:4: pilot wants auto, idle or off, not \"novice\"."},
        BadLine{"infinite_wait", "wait inf",
                "buy.txt:4: wait wants a number of seconds, not \"inf\"."}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(ScriptTest, ReadsEachLineAsAPersonWritesIt) {
    Script script;
    std::string error;
    // The lines cover what a person may vary: indented comments, commands and names in any case,
    // spaces inside a path and spaces at the end of a line.
    ASSERT_TRUE(
        Script::Parse("  # the menus\n"
                      "CLICK Main Camera/Some Button  \n"
                      "slider Canvas/Settings Panel/VolumeSlider 0.25\n"
                      "wait 0\n"
                      "tap gunnext\n"
                      "look -12.5 3\n"
                      "pilot Auto\n",
                      "s.txt", script, error))
        << error;
    // Seven lines give six steps, as the comment is not a step. This has to be an ASSERT because
    // the checks below index into the list.
    ASSERT_EQ(script.steps().size(), 6u);
    EXPECT_EQ(script.steps()[0].path, "Main Camera/Some Button");
    EXPECT_EQ(script.steps()[0].line, 2);
    // A path may contain spaces, so the slider's value is the last word and everything between the
    // command and that word is the path.
    EXPECT_EQ(script.steps()[1].path, "Canvas/Settings Panel/VolumeSlider");
    EXPECT_FLOAT_EQ(script.steps()[1].value, 0.25f);
    EXPECT_EQ(script.steps()[3].action, engine::InputAction::GunNext);
    // A look step keeps its yaw in `value`, the field that holds the slider's position in a slider
    // step, and its pitch in a field of its own.
    EXPECT_FLOAT_EQ(script.steps()[4].value, -12.5f);
    EXPECT_FLOAT_EQ(script.steps()[4].pitch, 3.0f);
    EXPECT_EQ(script.steps()[5].pilot, longshot::PilotMode::Auto);
}

// --- Paths checked against the game's scenes --------------------------------

struct PathCase {
    // Serves as the script line under test and also as the source of the test's name.
    const char* line;
    std::string error;  // empty: taken
};

void PrintTo(const PathCase& c, std::ostream* os) {
    *os << c.line;
}

class ScriptPathTest : public testing::TestWithParam<PathCase> {
protected:
    // Runs once before the first case, so the scenes are read a single time and all cases share
    // the result. The cases should therefore only look things up and leave both objects as they
    // are.
    static void SetUpTestSuite() {
        game = new test::HeadlessGame();
        objects = new longshot::ContentObjects();
        std::string error;
        ASSERT_TRUE(objects->Read(game->world(), error)) << error;
    }
    static void TearDownTestSuite() {
        // Deleted in the reverse order of creation, since the objects were read through the game's
        // world.
        delete objects;
        delete game;
    }
    static test::HeadlessGame* game;
    static longshot::ContentObjects* objects;
};
// Static members need a definition outside the class; both stay null until SetUpTestSuite fills
// them.
test::HeadlessGame* ScriptPathTest::game = nullptr;
longshot::ContentObjects* ScriptPathTest::objects = nullptr;

TEST_P(ScriptPathTest, AClickOrSliderNamesAnObjectOfTheGameWithThatControl) {
    const PathCase& c = GetParam();
    Script script;
    std::string error;
    // The wait puts the tested line second, which is why the expected errors say s.txt:2.
    ASSERT_TRUE(Script::Parse(std::string("wait 1\n") + c.line + "\n", "s.txt", script, error));
    // Check leaves the lookup to its caller and asks about a path together with the kind of step.
    // The three answers keep an unknown path apart from an object that exists but lacks the
    // control, and each of these has its own message.
    const bool taken = script.Check(
        [&](const std::string& path, Script::Step::Kind kind) {
            const auto* o = objects->Find(path);
            if (!o) return Script::Target::Nothing;
            // The control must fit the step: Canvas/Buttons/PlayButton is accepted for a click but
            // refused for a slider.
            const bool control = kind == Script::Step::Kind::Click ? o->button : o->slider;
            return control ? Script::Target::Control : Script::Target::NoControl;
        },
        error);
    EXPECT_EQ(taken, c.error.empty()) << error;
    if (!c.error.empty()) {
        EXPECT_EQ(error, c.error);
    }
    // Reading the scenes leaves nothing of them behind.
    EXPECT_EQ(game->world().objectCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, ScriptPathTest,
    testing::Values(
        PathCase{"click Canvas/Buttons/PlayButton", ""},
        PathCase{"click UiCanvas/ObjectivePanel/OkButton", ""},
        // Hidden when the scene opens, but there to be tapped later.
        PathCase{"click Canvas/LevelButtons/Level50", ""},
        PathCase{"slider Canvas/SettingPanel/Box/VolumeSlider 0", ""},
        PathCase{"click Canvas/Buttons/PlayButon",
                 "s.txt:2: no scene of the game has an object \"Canvas/Buttons/PlayButon\"."},
        PathCase{"click Canvas/Title", "s.txt:2: \"Canvas/Title\" has no button to click."},
        PathCase{"slider Canvas/Buttons/PlayButton 1",
                 "s.txt:2: \"Canvas/Buttons/PlayButton\" has no slider to drag."}),
    [](const auto& info) {
        // Test names allow only letters, digits and underscores, so "click Canvas/Title" becomes
        // click_Canvas_Title. Two lines that differ only in other characters would end up with the
        // same name.
        std::string name;
        // The cast matters because isalnum is undefined for negative values, which a plain char
        // can hold.
        for (char ch : std::string(info.param.line))
            name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        return name;
    });

// --- What the lines do --------------------------------------------------------

TEST(ScriptTest, ActionsAndTurnsReachTheEnginesInputOnTheFramesTheyAreGiven) {
    test::TestWorld t;
    Script script;
    std::string error;
    ASSERT_TRUE(
        Script::Parse("press Fire\nlook 5 -2\nframes 3\nrelease Fire\ntap Reload\nframes 1\n",
                      "s.txt", script, error));
    engine::InputRecording recording;
    // Recording starts before the first step, so entry 0 is the script's first frame.
    t.world.input.StartRecording(recording);
    // BeforeFrame has to come before Step, because it supplies the input that the frame then
    // reads. The limit of 6 ends the loop if the script never finishes.
    for (int frame = 0; frame < 6 && !script.finished(); ++frame) {
        script.BeforeFrame(t.world);
        t.world.Step();
    }
    // Three frames come from `frames 3` and one from `frames 1`; the other lines take no frame of
    // their own.
    ASSERT_EQ(recording.frames.size(), 4u);
    // The recorded masks hold one bit per action, at the position given by the action's enum
    // value.
    const auto fire = static_cast<uint16_t>(1u << static_cast<int>(engine::InputAction::Fire));
    const auto reload = static_cast<uint16_t>(1u << static_cast<int>(engine::InputAction::Reload));
    // Fire held for the three frames of `frames 3`, the turn in the first.
    EXPECT_EQ(recording.frames[0].actions.held, fire);
    EXPECT_EQ(recording.frames[0].look, glm::vec2(5.0f, -2.0f));
    // A turn counts for one frame and is not held the way a pressed action is.
    EXPECT_EQ(recording.frames[1].look, glm::vec2(0.0f));
    EXPECT_EQ(recording.frames[2].actions.held, fire);
    // Then released, and a tap: down and up in one frame.
    EXPECT_EQ(recording.frames[3].actions.held & fire, 0);
    EXPECT_EQ(recording.frames[3].actions.up & fire, fire);
    // The tap must leave both edges in the same frame, or a press this short would be lost.
    EXPECT_EQ(recording.frames[3].actions.down & reload, reload);
    EXPECT_EQ(recording.frames[3].actions.up & reload, reload);
    EXPECT_TRUE(script.finished());
}

// A component for buttons to call. It notes the frame number of every call, so a test can tell
// both how often and when a click arrived.
class ClickProbe : public engine::Behaviour {
public:
    std::vector<uint64_t> frames;
    void OnClickProbe() { frames.push_back(world().time().frameCount); }
};

TEST(ScriptTest, AWaitCountsTheUnscaledClockAndAClickIsRefusedAsTheScreenWouldRefuseIt) {
    test::TestWorld t;
    // The scene below refers to the type and the method by these strings, so they must be
    // registered before it is loaded and match it exactly.
    t.registry.Register<ClickProbe>("ClickProbe").Method("OnClickProbe", &ClickProbe::OnClickProbe);
    // LoadScene returns an error text, and an empty one means success. Both buttons call the same
    // probe, so a click that got through to the hidden one would show up as an additional entry.
    ASSERT_EQ(t.LoadScene(R"({"objects": [
        {"name": "Probe", "components": [{"type": "ClickProbe"}]},
        {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
          {"name": "Go", "components": [{"type": "RectTransform"}, {"type": "Image"},
            {"type": "Button", "fields": {"onClick": [{"target": "Probe", "method": "OnClickProbe"}]}}]},
          {"name": "Hidden", "active": false, "components": [{"type": "RectTransform"}, {"type": "Image"},
            {"type": "Button", "fields": {"onClick": [{"target": "Probe", "method": "OnClickProbe"}]}}]}]}]})"),
              "");
    auto* probe = t.Find("Probe")->GetComponent<ClickProbe>();
    std::vector<std::string> trace;
    // Each line is copied into a string, because a string_view does not own its text and may not
    // be valid after the call.
    t.world.trace = [&](std::string_view line) { trace.emplace_back(line); };
    Script script;
    std::string error;
    ASSERT_TRUE(
        Script::Parse("wait 1.5\nclick Canvas/Go\nclick Canvas/Hidden\n", "s.txt", script, error));
    // The game stands still (a paused panel): the wait runs on regardless.
    t.world.SetTimeScale(0.0f);
    int frames = 0;
    // The wait needs 90 frames and the clicks come right after it, so 200 leaves room and still
    // ends the loop if the script gets stuck.
    while (!script.finished() && frames < 200) {
        script.BeforeFrame(t.world);
        t.world.Step();
        ++frames;
    }
    // One entry for two click lines: the hidden button did not call the probe. ASSERT guards the
    // index below.
    ASSERT_EQ(probe->frames.size(), 1u);
    // Worked once 90 frames of 1/60 s have passed, before the next.
    EXPECT_EQ(probe->frames[0], 90u);
    EXPECT_TRUE(t.world.log.Contains("Click refused: \"Canvas/Hidden\" is hidden."));
    // The trace repeats each line with its number in the script, which links a run to the text
    // that drove it.
    EXPECT_NE(std::find(trace.begin(), trace.end(), "script: line 2: click Canvas/Go"),
              trace.end());
    EXPECT_NE(std::find(trace.begin(), trace.end(), "script: line 1: wait 1.5"), trace.end());
}

}  // namespace

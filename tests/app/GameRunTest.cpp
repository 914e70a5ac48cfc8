// The whole game played headless: from the splash through the menus and the
// gun shop into missions and back, by the pilots or a script.
#include <gtest/gtest.h>
#include <algorithm>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/GameRun.h"
#include "app/Script.h"
#include "engine/store/ProgressStore.h"
#include "game/core/SceneIndex.h"
#include "support/RunProcess.h"
#include "support/TempDir.h"
#include "support/app/HeadlessGame.h"

namespace {

using longshot::GameRun;
using longshot::MissionResult;
using Outcome = MissionResult::Outcome;

// The scenes a run loaded, in order, from its "scene: loaded NAME (i)" lines.
std::vector<std::string> ScenesLoaded(const std::vector<std::string>& lines) {
    std::vector<std::string> scenes;
    for (const std::string& line : lines) {
        const size_t at = line.find("scene: loaded ");
        if (at == std::string::npos) continue;
        // The prefix is 14 characters long, so "scene: loaded main_menu (1)" leaves "main_menu
        // (1)", and the cut at the first space leaves "main_menu". A name with no space after it
        // is kept whole.
        const std::string rest = line.substr(at + 14);
        scenes.push_back(rest.substr(0, rest.find(' ')));
    }
    return scenes;
}

// A new game's save from `contentDir`, with the trace collected.
test::HeadlessGame::Options FreshSave(const std::string& contentDir = LONGSHOT_TEST_CONTENT_DIR) {
    // With storySeen off, mission 1 opens with its cut scene, so a test that starts there either
    // lets it be skipped or marks it seen in the store. The trace is what ScenesLoaded and the
    // searches for dialog, shop and click lines read.
    test::HeadlessGame::Options o;
    o.contentDir = contentDir;
    o.storySeen = false;
    o.trace = true;
    return o;
}

// Plays until the run ends; the run's end.
GameRun::End PlayToEnd(GameRun& run) {
    // ASSERT cannot be used in a function that returns a value, so a failed Start is recorded by
    // EXPECT and the caller still gets an end to compare.
    std::string error;
    EXPECT_TRUE(run.Start(error)) << error;
    run.RunToEnd();
    return run.end();
}

// This one runs the binary as a child process, so the menus, the printed summaries and the save on
// disk are checked together. The three must agree: the scenes visited, the money the summaries
// name and the keys the store holds.
TEST(GameRunTest, ThreeMissionsFromAFreshSavePassEveryMenuAndTheShopEachTime) {
    test::TempDir dir;
    const std::string save = dir.File("progress.db");
    test::ProcessOptions options;
    options.timeout = std::chrono::seconds(240);
    const auto r = test::RunProcess(
        {LONGSHOT_BINARY, "--save", save, "play", "--headless", "--missions", "3", "--trace"},
        options);
    // The rest reads the output and the save of a finished run, so a bad exit stops the test here
    // and shows what the process wrote to its error stream.
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto lines = test::OutputLines(r.out);
    // A new game opens mission 1 with the story, which ends by opening the
    // mission again; the pilot skips it, and it does not come back.
    const std::vector<std::string> chain = {
        "splash",          "main_menu", "mode_selection",  "level_selection", "gun_shop",
        "mission",         "mission",   "level_selection", "gun_shop",        "mission",
        "level_selection", "gun_shop",  "mission"};
    EXPECT_EQ(ScenesLoaded(lines), chain) << r.out.substr(0, 4000);
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) {
                                return l.find("cut scene: NewStoryCutSceneStart skipped") !=
                                       std::string::npos;
                            }),
              1)
        << "one story, skipped once";
    // A win's summary is cut at its first colon, so "Mission 2 won: ..." becomes "Mission 2 won".
    // A lost or repeated mission changes the list and fails the comparison, as does a wrong order.
    std::vector<std::string> summaries;
    for (const std::string& line : lines)
        if (line.rfind("Mission ", 0) == 0 && line.find(" won: ") != std::string::npos)
            summaries.push_back(line.substr(0, line.find(':')));
    EXPECT_EQ(summaries,
              (std::vector<std::string>{"Mission 1 won", "Mission 2 won", "Mission 3 won"}));
    EXPECT_EQ(lines.back().rfind("3 missions played: 3 won, 0 lost, 0 not finished;", 0), 0u)
        << lines.back();

    // The child has exited by now, so the save is opened here as a plain file, through the same
    // store class the game uses.
    engine::Log log;
    std::string error;
    auto store = engine::ProgressStore::OpenFile(save, log, error);
    ASSERT_NE(store, nullptr) << error;
    EXPECT_EQ(store->GetInt("UnlockedLevels"), 3);
    // What the three wins paid, as their summaries say, is what the save holds.
    int paid = 0;
    for (const std::string& line : lines) {
        // The mark "; paid " is 7 characters long, so stoi starts on the first digit and stops at
        // whatever follows the number. Only lines that begin with "Mission " count, which keeps
        // other lines out of the sum.
        const size_t at = line.find("; paid ");
        if (line.rfind("Mission ", 0) == 0 && at != std::string::npos)
            paid += std::stoi(line.substr(at + 7));
    }
    // If no summary matched, the sum would stay 0 and the cash check below would compare against
    // nothing earned; this catches that first.
    EXPECT_GT(paid, 0);
    // Less what the shop pilot spent: mission 3 recommends gun 2, bought then.
    EXPECT_EQ(store->GetInt("CurrentCash"), paid - store->GetInt("SpendVirtualCurrency"));
    EXPECT_GT(store->GetInt("SpendVirtualCurrency"), 0);
    // Both keys are needed: Trooper at 1 says the gun is owned, SelectedVehicle at 2 says it is
    // the one carried.
    EXPECT_EQ(store->GetInt("Trooper"), 1);
    EXPECT_EQ(store->GetInt("SelectedVehicle"), 2);
}

// The idle pilot loses the same mission twice, which shows both the way back after a loss and that
// a loss unlocks nothing.
TEST(GameRunTest, ALostMissionGoesHomeAndComesBackThroughTheMenus) {
    test::HeadlessGame game(FreshSave());
    // Nobody shoots in mission 4: its clock runs out.
    game.store().SetInt("UnlockedLevels", 3);
    GameRun::Options o;
    // A lost attempt counts towards this number, so two losses end the run as Played.
    o.missions = 2;
    o.pilot = longshot::PilotMode::Idle;
    GameRun run(game.world(), o);
    EXPECT_EQ(PlayToEnd(run), GameRun::End::Played);
    ASSERT_EQ(run.missions().size(), 2u);
    for (const MissionResult& m : run.missions()) {
        // UnlockedLevels is 3, so the next mission is 4. The loss leaves the key alone, and the
        // second attempt is mission 4 again.
        EXPECT_EQ(m.mission, 4);
        EXPECT_EQ(m.outcome, Outcome::Lost);
        EXPECT_EQ(m.reason, "time out");
    }
    // A loss goes back through main_menu and mode_selection, where a win returns straight to
    // level_selection.
    const std::vector<std::string> chain = {
        "splash",    "main_menu",      "mode_selection",  "level_selection", "gun_shop", "mission",
        "main_menu", "mode_selection", "level_selection", "gun_shop",        "mission"};
    EXPECT_EQ(ScenesLoaded(game.trace), chain);
    // Each mission counts its own clock, not the run's.
    EXPECT_NEAR(run.missions()[1].gameTime, run.missions()[0].gameTime, 1.0);
}

// The content is made of scenes that hold one bare object each, so there is no button to press and
// nothing that could load the next scene.
TEST(GameRunTest, AMenuThatLeadsNowhereEndsTheRun) {
    test::TempDir dir;
    std::filesystem::create_directories(dir.Path() / "scenes");
    for (const char* name :
         {"splash", "main_menu", "mode_selection", "level_selection", "gun_shop", "mission"})
        std::ofstream(dir.File(std::string("scenes/") + name + ".json"))
            << R"({"objects": [{"name": "Root"}]})";
    test::HeadlessGame game(FreshSave(dir.Path().string()));
    GameRun run(game.world(), {});
    EXPECT_EQ(PlayToEnd(run), GameRun::End::Stuck);
    // The run gives up on the first frame past the limit, hence the one added. Since the splash
    // never changes, the count starts with the run itself.
    EXPECT_EQ(run.frames(), GameRun::kStuckFrames + 1);
    EXPECT_TRUE(run.missions().empty());
    EXPECT_EQ(game.world().scenes().activeScene().buildIndex, SceneIndex::Splash);
}

// A script for the run; the test fails where it would be refused.
longshot::Script ScriptOf(const std::string& text) {
    longshot::Script script;
    std::string error;
    // The text is parsed from memory, so "test.txt" need not exist on disk. As in PlayToEnd,
    // EXPECT is used because the function returns a value.
    EXPECT_TRUE(longshot::Script::Parse(text, "test.txt", script, error)) << error;
    return script;
}

TEST(GameRunTest, AScriptPlaysTheMenusAndHandsOverToThePilot) {
    test::HeadlessGame game(FreshSave());
    // The script drags the volume slider, then taps a locked mode so that its message is open when
    // "pilot auto" takes over. The pilot therefore starts with a dialog in its way.
    longshot::Script script = ScriptOf(R"(# past the splash
wait 3.2
click Canvas/Buttons/SettingButton
slider Canvas/SettingPanel/Box/VolumeSlider 0.25
click Canvas/SettingPanel/Box/BackButton
click Canvas/Buttons/PlayButton
frames 2
click Canvas/Modes/ChiefRescue/Lock
frames 2
pilot auto
)");
    GameRun::Options o;
    // The options hold a pointer and not a copy, so the script is declared before the run and
    // outlives it.
    o.script = &script;
    GameRun run(game.world(), o);
    EXPECT_EQ(PlayToEnd(run), GameRun::End::Played);
    // The fallback of 1.0 differs from the 0.25 the script sets, so a key that was never written
    // fails. The next check shows the value also reached the audio.
    EXPECT_FLOAT_EQ(game.store().GetFloat("Volume", 1.0f), 0.25f);
    EXPECT_FLOAT_EQ(game.world().audio.masterVolume, 0.25f);
    // The pilot closed the lock's message and went on to win the first mission.
    ASSERT_EQ(run.missions().size(), 1u);
    EXPECT_EQ(run.missions()[0].mission, 1);
    EXPECT_EQ(run.missions()[0].outcome, Outcome::Won);
    const auto dialog = std::find(game.trace.begin(), game.trace.end(),
                                  "dialog: Canvas/InfoPanel: \"You Need to Play Mountain assault "
                                  "First to Unlock Commando Rescue Mission.\"");
    ASSERT_NE(dialog, game.trace.end());
    // The search starts at the dialog's own line, so a click on OK from before the message would
    // not count.
    EXPECT_NE(std::find(dialog, game.trace.end(), "ui: click Canvas/InfoPanel/Box/OkButton"),
              game.trace.end());
}

TEST(GameRunTest, AScriptThatEndsWithoutThePilotEndsTheRunWhereItStands) {
    test::HeadlessGame game(FreshSave());
    longshot::Script script = ScriptOf("wait 3.2\nclick Canvas/Buttons/PlayButton\nframes 5\n");
    GameRun::Options o;
    o.script = &script;
    GameRun run(game.world(), o);
    EXPECT_EQ(PlayToEnd(run), GameRun::End::ScriptDone);
    EXPECT_EQ(game.world().scenes().activeScene().name, "mode_selection");
    // This counts the pilot's taps and not the script's, so it stays 0 though the script pressed
    // PlayButton.
    EXPECT_EQ(run.menuClicks(), 0);
}

// The script asks for 600 more frames after the click, and the run must end before frame 250. Only
// the exit itself can end it that early, not the script running out.
TEST(GameRunTest, ExitOnTheMainMenuQuitsTheGame) {
    test::HeadlessGame game(FreshSave());
    longshot::Script script = ScriptOf("wait 3.2\nclick Canvas/Buttons/ExitButton\nframes 600\n");
    GameRun::Options o;
    o.script = &script;
    GameRun run(game.world(), o);
    EXPECT_EQ(PlayToEnd(run), GameRun::End::Quit);
    EXPECT_LT(run.frames(), 250);
}

TEST(GameRunTest, LeavingAMissionForTheMainMenuEndsItUnfinished) {
    test::HeadlessGame game(FreshSave());
    longshot::Script script = ScriptOf(R"(frames 1
click UiCanvas/ObjectivePanel/OkButton
wait 2
click UiCanvas/PauseButton
frames 1
click UiCanvas/PausePanel/ExitButton
frames 3
)");
    GameRun::Options o;
    // Naming a mission starts the run inside it, so the script's first click is already on the
    // briefing panel. Mission 2 has no story in front of it, so the fresh save needs no change
    // here.
    o.mission = 2;
    o.script = &script;
    GameRun run(game.world(), o);
    EXPECT_EQ(PlayToEnd(run), GameRun::End::Played);
    ASSERT_EQ(run.missions().size(), 1u);
    EXPECT_EQ(run.missions()[0].mission, 2);
    // Leaving closes the attempt as Stopped, neither won nor lost, yet it still uses up the one
    // mission asked for, and so the run ends as Played.
    EXPECT_EQ(run.missions()[0].outcome, Outcome::Stopped);
    EXPECT_EQ(run.missions()[0].reason, "left the mission");
    EXPECT_EQ(game.world().scenes().activeScene().name, "main_menu");
}

TEST(GameRunTest, ARestartedMissionIsANewAttempt) {
    test::HeadlessGame game(FreshSave());
    game.store().SetInt("CutshotScene", 1);  // the story seen: the script starts at the briefing
    longshot::Script script = ScriptOf(R"(frames 1
click UiCanvas/ObjectivePanel/OkButton
wait 2
click UiCanvas/PauseButton
frames 1
click UiCanvas/PausePanel/RestartButton
wait 1
pilot auto
)");
    GameRun::Options o;
    o.mission = 1;
    // The restarted attempt counts as one mission, so a second is needed for the pilot to play on.
    // With one, the run would end at the restart.
    o.missions = 2;
    o.script = &script;
    GameRun run(game.world(), o);
    EXPECT_EQ(PlayToEnd(run), GameRun::End::Played);
    ASSERT_EQ(run.missions().size(), 2u);
    EXPECT_EQ(run.missions()[0].outcome, Outcome::Stopped);
    EXPECT_EQ(run.missions()[0].reason, "restarted");
    // The second attempt is played from its own start to its end.
    EXPECT_EQ(run.missions()[1].mission, 1);
    EXPECT_EQ(run.missions()[1].outcome, Outcome::Won);
    // Kills above zero show that the second attempt was really fought, not credited with a result
    // left from the first.
    EXPECT_GT(run.missions()[1].kills, 0);
}

// The script the README shows, as it stands there.
std::string ReadmeScript() {
    // The README is looked for one folder above the content. If it cannot be read, the loop never
    // runs and the result is empty, which the caller's ASSERT catches.
    std::ifstream readme(std::string(LONGSHOT_TEST_CONTENT_DIR) + "/../README.md");
    std::string line, script;
    bool in = false;
    while (std::getline(readme, line)) {
        if (line.rfind("where buy-trooper.txt holds:", 0) == 0) in = true;
        if (!in) continue;
        // Lines indented by four spaces are the script, taken without the indent. Blank lines
        // before the first of them are passed over, and the first line without the indent after it
        // ends the script, so a blank line in the middle would cut it short.
        if (line.rfind("    ", 0) == 0)
            script += line.substr(4) + "\n";
        else if (!script.empty())
            break;
    }
    return script;
}

TEST(GameRunTest, TheReadmesScriptPlaysAsItSays) {
    const std::string text = ReadmeScript();
    ASSERT_NE(text.find("pilot auto"), std::string::npos) << text;
    test::HeadlessGame game(FreshSave());
    // The cash the README gives the save first.
    game.store().SetInt("CurrentCash", 600);
    longshot::Script script = ScriptOf(text);
    GameRun::Options o;
    o.script = &script;
    GameRun run(game.world(), o);
    EXPECT_EQ(PlayToEnd(run), GameRun::End::Played);
    ASSERT_EQ(run.missions().size(), 1u);
    EXPECT_EQ(run.missions()[0].outcome, Outcome::Won);
    EXPECT_FLOAT_EQ(game.store().GetFloat("Volume", 1.0f), 0.4f);
    // The Trooper bought for the 500 cash and the diamond the README says,
    // taken into the mission, which paid its reward on top.
    EXPECT_EQ(game.store().GetInt("Trooper"), 1);
    EXPECT_EQ(game.store().GetInt("SelectedVehicle"), 2);
    // The purchase leaves 600 - 500 = 100, and the mission's own pay comes on top, read from its
    // result so that the check does not depend on the amount.
    EXPECT_EQ(game.store().GetInt("CurrentCash"), 600 - 500 + run.missions()[0].cashPaid);
    EXPECT_NE(
        std::find(game.trace.begin(), game.trace.end(),
                  "shop: bought gun Trooper for 500 cash and 1 diamond; cash 100, diamonds 1"),
        game.trace.end());
    // The script did the tapping; the pilot only played the mission.
    EXPECT_EQ(run.menuClicks(), 0);
    EXPECT_EQ(run.shopTaps(), 0);
}

// --- The command ---------------------------------------------------------------

struct ScriptCommandTest : ::testing::Test {
    // Each test gets its own folder, so the save p.db starts absent and nothing carries over
    // between tests.
    test::TempDir dir;
    test::ProcessResult Play(const std::string& script, std::vector<std::string> args = {}) {
        // The temporary stream closes here, so the whole script is on disk before the process
        // reads it.
        std::ofstream(dir.File("script.txt")) << script;
        std::vector<std::string> argv = {LONGSHOT_BINARY, "--save",   dir.File("p.db"),      "play",
                                         "--headless",    "--script", dir.File("script.txt")};
        argv.insert(argv.end(), args.begin(), args.end());
        return test::RunProcess(argv);
    }
};

TEST_F(ScriptCommandTest, ABadLineIsRefusedBeforePlayWithStatus64) {
    for (const auto& [script, line] : std::vector<std::pair<std::string, std::string>>{
             {"wait 3.2\nclick Canvas/Buttons/PlayButon\n",
              ":2: no scene of the game has an object \"Canvas/Buttons/PlayButon\"."},
             {"wait 3.2\n\n# then\nwait -1\n", ":4: a wait cannot be negative: -1."},
             {"press Jump\n", ":1: unknown action \"Jump\""}}) {
        const auto r = Play(script);
        EXPECT_EQ(r.exitCode, 64) << r.out << r.err;
        EXPECT_EQ(r.err.rfind(dir.File("script.txt") + line, 0), 0u) << r.err;
        EXPECT_EQ(r.out.find("Mission"), std::string::npos) << "nothing was played: " << r.out;
        EXPECT_EQ(r.out.find("scene: loaded"), std::string::npos) << r.out;
    }
    // Play would create the script file, so the missing one is tried with a command line built by
    // hand.
    const auto missing = test::RunProcess(
        {LONGSHOT_BINARY, "--save", dir.File("p.db"), "play", "--script", dir.File("nowhere.txt")});
    EXPECT_EQ(missing.exitCode, 64);
    EXPECT_EQ(missing.err, "--script wants a script file that can be read; \"" +
                               dir.File("nowhere.txt") + "\" is not one.\n");
}

TEST_F(ScriptCommandTest, TraceEchoesEveryStepAndTheRunSaysWhereTheScriptEnded) {
    const auto r = Play("wait 3.2\nclick Canvas/Buttons/PlayButton\nframes 3\n", {"--trace"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto lines = test::OutputLines(r.out);
    EXPECT_EQ(lines.front(),
              "Playing headless (--headless), from the splash: 1 mission with the script " +
                  dir.File("script.txt") + ".");
    int echoed = 0;
    for (const std::string& line : lines)
        echoed += line.find("] script: line ") != std::string::npos;
    EXPECT_EQ(echoed, 3) << r.out;
    EXPECT_NE(r.out.find("] script: line 2: click Canvas/Buttons/PlayButton\n"), std::string::npos);
    EXPECT_EQ(lines.back().rfind("The script ended after ", 0), 0u) << lines.back();
    EXPECT_NE(lines.back().find(" in the mode_selection scene;"), std::string::npos)
        << lines.back();
}

}  // namespace

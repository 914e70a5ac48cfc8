/*
 * Starts the built game as a child process with the `play` command and checks what a user would
 * see of it: the exit status, the two output streams and the save file. A test first lays out a
 * temporary folder and then runs the binary on it, so the content has to be complete on disk
 * before RunProcess is called. WriteContent makes a bare content folder, while CopyContent takes
 * the real content and lets an edit, helped by Placed, change one mission file. StampOf splits a
 * traced line into frame, time and text, and the tests of the output levels and of the trace build
 * on it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/store/ProgressStore.h"
#include "support/RunProcess.h"
#include "support/TempDir.h"

namespace {

// A content folder with the six scenes, the mission one replaced by `mission`,
// and the shipped sounds and ad settings.
void WriteContent(const test::TempDir& dir, const std::string& mission) {
    // The folders come first: neither copy_file nor an ofstream creates a missing one, and an
    // ofstream that fails to open drops its text silently.
    std::filesystem::create_directories(dir.Path() / "content" / "scenes");
    std::filesystem::create_directories(dir.Path() / "content" / "settings");
    for (const char* file : {"sounds.json", "settings/ads.json"})
        std::filesystem::copy_file(std::string(LONGSHOT_CONTENT_DIR) + "/" + file,
                                   dir.File(std::string("content/") + file));
    for (const char* name :
         {"splash", "main_menu", "mode_selection", "level_selection", "gun_shop"}) {
        std::ofstream(dir.File(std::string("content/scenes/") + name + ".json"))
            << R"({"objects": [{"name": "Root"}]})";
    }
    std::ofstream(dir.File("content/scenes/mission.json")) << mission;
}

// The expected text puts the place together from the file, the path of names down the tree (HUD,
// then its child Clock) and the field that cannot take "big". Status 2 marks refused content,
// apart from the 0 of a run that was played.
TEST(PlayCommandTest, RefusedContentExitsWithStatusTwoNamingFileObjectAndField) {
    test::TempDir dir;
    WriteContent(dir, R"({"objects": [{"name": "HUD", "children": [
        {"name": "Clock", "components": [{"type": "Text", "fields": {"fontSize": "big"}}]}]}]})");
    auto r = test::RunProcess({LONGSHOT_BINARY, "--save", dir.File("p.db"), "play", "--content",
                               dir.File("content"), "--mission", "1", "--frames", "5"});
    EXPECT_EQ(r.exitCode, 2) << r.out << r.err;
    EXPECT_NE(r.err.find("mission.json: HUD/Clock: fontSize:"), std::string::npos) << r.err;
}

TEST(PlayCommandTest, RunsTheRequestedNumberOfFramesAndSaysWhereProgressIs) {
    test::TempDir dir;
    WriteContent(dir, R"({"objects": [{"name": "Root"}]})");
    // Nothing has made the folder `saves`, so the run must create it as well as the file.
    auto r = test::RunProcess({LONGSHOT_BINARY, "--save", dir.File("saves/p.db"), "play",
                               "--content", dir.File("content"), "--frames", "120"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("120 frames"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(dir.File("saves/p.db")), std::string::npos) << r.out;
    EXPECT_TRUE(std::filesystem::exists(dir.File("saves/p.db")));
}

// A copy of the game's content whose mission file `number` is changed by `edit`.
std::string CopyContent(const test::TempDir& dir, int number,
                        const std::function<void(nlohmann::json&)>& edit) {
    const std::filesystem::path root = dir.Path() / "content";
    std::filesystem::copy(LONGSHOT_CONTENT_DIR, root, std::filesystem::copy_options::recursive);
    // An empty function, such as the nullptr of some cases below, leaves the copy as it is
    // shipped.
    if (edit) {
        char name[16];
        std::snprintf(name, sizeof name, "%02d.json", number);
        const std::filesystem::path file = root / "scenes" / "missions" / name;
        nlohmann::json doc;
        // This stream is a temporary, closed before the file is opened again for writing, which
        // empties it. The edit works on the parsed document in memory, so a throw from it leaves
        // the file as it was.
        std::ifstream(file) >> doc;
        edit(doc);
        std::ofstream(file) << doc.dump(2);
    }
    return root.string();
}

// The mission file's object placed under `container` ("TargetObjective", ...).
nlohmann::json& Placed(nlohmann::json& doc, const std::string& container) {
    // Returns a reference into `doc`, so a caller's change lands in the document that CopyContent
    // writes. The first object with that parent is taken.
    for (auto& o : doc["objects"])
        if (o.value("parent", "") == container) return o;
    // Throwing stops the test here; otherwise it would go on to run a mission that was never
    // changed.
    throw std::runtime_error("no object under " + container);
}

// "[1370 22.83s] " at the start of `line`: the frame and the game time.
struct Stamp {
    long frame = -1;
    double time = -1.0;
    std::string rest;  // the line after it
};
std::optional<Stamp> StampOf(const std::string& line) {
    static const std::regex kStamp(R"(^\[(\d+) (\d+\.\d\d)s\] (.*)$)");
    std::smatch m;
    if (!std::regex_match(line, m, kStamp)) return std::nullopt;
    return Stamp{std::stol(m[1]), std::stod(m[2]), m[3]};
}

// One output level: the flags that choose it and the kinds of line it should let through. `what`
// also ends the test's name, so it may hold only letters, digits and underscores.
struct LevelCase {
    const char* what;
    std::vector<std::string> flags;
    bool gameLines;   // the game's own log: "Update Kill Count.", "Level Cleared."
    bool traceLines;  // "ui: ...", "scene: ..."
};

// GoogleTest finds this by argument type and prints the name in place of the struct's bytes; for
// that it has to stay in the namespace of LevelCase.
void PrintTo(const LevelCase& c, std::ostream* os) {
    *os << c.what;
}

class OutputLevelTest : public testing::TestWithParam<LevelCase> {};

TEST_P(OutputLevelTest, TheStartAndTheOutcomeFrameWhatTheLevelAdds) {
    const LevelCase& c = GetParam();
    test::TempDir dir;
    const std::string save = dir.File("p.db");
    std::vector<std::string> argv = {LONGSHOT_BINARY, "--save", save,        "play",
                                     "--mission",     "1",      "--headless"};
    argv.insert(argv.end(), c.flags.begin(), c.flags.end());
    auto r = test::RunProcess(argv);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const auto lines = test::OutputLines(r.out);
    ASSERT_GE(lines.size(), 2u) << r.out;
    EXPECT_EQ(lines.front(), "Playing headless (--headless), mission 1 with the auto pilot.");
    const std::string& summary = lines.back();
    EXPECT_EQ(summary.rfind("Mission 1 won: ", 0), 0u) << summary;
    EXPECT_NE(summary.find(" kills"), std::string::npos) << summary;
    EXPECT_NE(summary.find("s of game time"), std::string::npos) << summary;
    EXPECT_NE(summary.find("progress saved in " + save), std::string::npos) << summary;

    // Between them: nothing, the game's lines, or every line stamped.
    int game = 0;
    int trace = 0;
    // Leaves out the opening and the summary. Both were checked above, and neither carries a
    // stamp.
    for (size_t i = 1; i + 1 < lines.size(); ++i) {
        const std::optional<Stamp> stamp = StampOf(lines[i]);
        EXPECT_EQ(stamp.has_value(), c.traceLines) << lines[i];
        const std::string rest = stamp ? stamp->rest : lines[i];
        game += rest == "Update Kill Count." || rest == "Level Cleared." ? 1 : 0;
        trace += rest.rfind("ui: ", 0) == 0 || rest.rfind("scene: ", 0) == 0 ? 1 : 0;
    }
    EXPECT_EQ(game > 0, c.gameLines) << r.out;
    EXPECT_EQ(trace > 0, c.traceLines) << r.out;
    // The counts see only lines of known kinds; the size also rules out anything else between the
    // opening and the summary.
    if (!c.gameLines) {
        EXPECT_EQ(lines.size(), 2u) << r.out;
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, OutputLevelTest,
                         testing::Values(LevelCase{"Default", {}, false, false},
                                         LevelCase{"Log", {"--log"}, true, false},
                                         LevelCase{"Trace", {"--trace"}, true, true}),
                         [](const auto& info) { return std::string(info.param.what); });

// Plays mission 22 to its end and reads the trace in three ways: the stamps never run backwards,
// the landmarks come in a fixed order, and the summary agrees with the stamp of the end screen.
TEST(PlayCommandTest, TraceFollowsTheMissionFromTheOutside) {
    test::TempDir dir;
    auto r = test::RunProcess({LONGSHOT_BINARY, "--save", dir.File("p.db"), "play", "--mission",
                               "22", "--trace", "--headless"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto all = test::OutputLines(r.out);
    ASSERT_GE(all.size(), 3u);
    // The stamped lines, in order, as a timeline: frames and game time never go back.
    std::vector<Stamp> stamps;
    for (size_t i = 1; i + 1 < all.size(); ++i) {
        std::optional<Stamp> stamp = StampOf(all[i]);
        ASSERT_TRUE(stamp) << all[i];
        if (!stamps.empty()) {
            EXPECT_GE(stamp->frame, stamps.back().frame) << all[i];
            EXPECT_GE(stamp->time, stamps.back().time) << all[i];
        }
        stamps.push_back(*stamp);
    }
    // In the order a watcher sees them: the scene, the frozen briefing, the
    // tap that dismisses it (the clock runs again as the panel goes), kills,
    // the end screen.
    const char* const expected[] = {
        "scene: loaded mission (5)",
        "ui: shown UiCanvas/ObjectivePanel",
        "time scale: 0",
        "ui: click UiCanvas/ObjectivePanel/OkButton",
        "time scale: 1",
        "ui: hidden UiCanvas/ObjectivePanel",
        "ui: text UiCanvas/TopBar/TimeText = \"01:59\"",
        "Update Kill Count.",
        "ui: text UiCanvas/TopBar/KillsText = \"1\"",
        "ui: shown LevelManager/Mission22/Group1",
        "Level Cleared.",
        "ui: shown UiCanvas/LevelClearedPanel",
    };
    int previous = -1;
    for (const char* line : expected) {
        int at = -1;
        // Takes the first line after the previous landmark that starts with the expected text, so
        // other lines may lie between. With the last match at 4, the search begins at 5. A
        // landmark that is not found leaves `previous` alone, and the later ones are still looked
        // for.
        for (size_t i = static_cast<size_t>(previous + 1); i < stamps.size() && at < 0; ++i)
            if (stamps[i].rest.rfind(line, 0) == 0) at = static_cast<int>(i);
        EXPECT_GT(at, previous) << "missing or out of order: " << line << "\n" << r.out;
        if (at > previous) previous = at;
    }
    // The end screen's stamp is the summary's last frame and its game time.
    const std::string& summary = all.back();
    std::smatch m;
    ASSERT_TRUE(std::regex_search(
        summary, m, std::regex(R"(^Mission 22 won: (\d+\.\d) s of game time, .* (\d+) frames;)")))
        << summary;
    const Stamp* end = nullptr;
    for (const Stamp& s : stamps)
        if (s.rest == "ui: shown UiCanvas/LevelClearedPanel") end = &s;
    ASSERT_NE(end, nullptr);
    EXPECT_EQ(end->frame, std::stol(m[2]));
    // The summary gives one decimal and the stamp two, so rounding alone can part them by 0.05, as
    // with 22.85 and 22.8; the extra 0.001 absorbs floating-point error.
    EXPECT_NEAR(end->time, std::stod(m[1]), 0.051);
    EXPECT_GT(end->time, 10.0);
}

TEST(PlayCommandTest, MalformedMissionFileIsRefusedNamingFileObjectAndField) {
    test::TempDir dir;
    // Children count from 0, and index 1 is the one the message calls Point1.
    const std::string content = CopyContent(dir, 1, [](nlohmann::json& doc) {
        Placed(doc, "TargetObjective")["children"][1]["position"] = "halfway up the hill";
    });
    auto r = test::RunProcess({LONGSHOT_BINARY, "--save", dir.File("p.db"), "play", "--content",
                               content, "--mission", "1"});
    EXPECT_EQ(r.exitCode, 2) << r.out << r.err;
    EXPECT_NE(r.err.find("missions/01.json: TargetObjective/Mission01/Point1: position: "),
              std::string::npos)
        << r.err;
    EXPECT_EQ(r.out.find("Mission 1 won"), std::string::npos) << "nothing was played";
}

// An odd but playable start: the run says so in one line and still ends with status 0, unlike the
// malformed content above, which is refused with 2.
struct BadInput {
    const char* what;
    std::vector<std::string> args;              // after `play`
    std::function<void(nlohmann::json&)> edit;  // of mission file 01, if any
    std::string storedUnlocked;                 // "UnlockedLevels" before the run, if any
    std::string line;                           // the one clear line
    std::string summary;                        // how the run ended
};

void PrintTo(const BadInput& c, std::ostream* os) {
    *os << c.what;
}

class PlayBadInputTest : public testing::TestWithParam<BadInput> {};

TEST_P(PlayBadInputTest, GivesOneClearLineAndKeepsRunning) {
    const BadInput& c = GetParam();
    test::TempDir dir;
    const std::string save = dir.File("p.db");
    if (!c.storedUnlocked.empty()) {
        // Beyond what `save set` takes: as another program could store it.
        engine::Log log;
        std::string error;
        // The store lives only inside this block, so it is gone before the command opens the same
        // file.
        auto store = engine::ProgressStore::OpenFile(save, log, error);
        ASSERT_TRUE(store) << error;
        store->SetInt("UnlockedLevels", std::stoi(c.storedUnlocked));
    }
    std::vector<std::string> argv = {LONGSHOT_BINARY,
                                     "--save",
                                     save,
                                     "play",
                                     "--headless",
                                     "--content",
                                     CopyContent(dir, 1, c.edit)};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    auto r = test::RunProcess(argv);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto lines = test::OutputLines(r.out);
    int count = 0;
    // The whole line has to match, and exactly once: a message repeated every frame fails here
    // just as a missing one does.
    for (const auto& l : lines) count += l == c.line ? 1 : 0;
    EXPECT_EQ(count, 1) << r.out;
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back().rfind(c.summary, 0), 0u) << lines.back();
}

// The first two cases change mission 1 and still expect it to be won. The other two name no
// mission, so the run starts at the splash: a fresh save leads to mission 1, and a stored 70
// unlocked levels to mission 50, which the idle pilot has not finished when his 600 frames are
// over.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlayBadInputTest,
    testing::Values(
        BadInput{"fewer_route_points_than_groups",
                 {"--mission", "1"},
                 [](nlohmann::json& doc) { Placed(doc, "TargetObjective")["children"].erase(2); },
                 "",
                 "Mission 1 has 2 route points but 3 enemy groups: it is cleared at its last "
                 "route point, and the groups after it never wake.",
                 "Mission 1 won: "},
        BadInput{"groups_without_enemies",
                 {"--mission", "1"},
                 [](nlohmann::json& doc) {
                     for (auto& group : Placed(doc, "LevelManager")["children"])
                         group["children"] = nlohmann::json::array();
                 },
                 "",
                 "Mission 1 has no content yet: no enemies.",
                 "Mission 1 won: "},
        BadInput{"no_mission_on_a_fresh_save",
                 {"--frames", "3000"},
                 nullptr,
                 "",
                 "Playing headless (--headless), from the splash: 1 mission with the auto pilot.",
                 "Mission 1 won: "},
        // Level selection offers the last mission, not one past it.
        BadInput{"no_mission_past_the_last",
                 {"--pilot", "idle", "--frames", "600"},
                 nullptr,
                 "70",
                 "Playing headless (--headless), from the splash: 1 mission with the idle pilot.",
                 "Mission 50 not finished (stopped after "}),
    [](const auto& info) { return std::string(info.param.what); });

}  // namespace

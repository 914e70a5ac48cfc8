// A mission's parts are found by the file they come from: one file's fault is
// told against that file, that mission refuses to start, and every other
// mission loads and plays as it does from the shipped content.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "app/ContentValidate.h"
#include "app/Simulate.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "support/RunProcess.h"
#include "support/TempDir.h"
#include "support/app/HeadlessGame.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using Outcome = longshot::MissionResult::Outcome;

// The order matters: Parts returns one list per name in this order, and the tests use the same
// index to name the container in a failure.
constexpr const char* kContainers[] = {"PositionManager", "TargetObjective", "CoverManager",
                                       "LevelManager"};

// The content with one object of mission 9's file given twice: its enemy
// groups, placed under the level manager a second time.
struct DuplicatedPartIn09 {
    // `root` is initialised from `dir`, and members are initialised in the order they are
    // declared, so `dir` must stay first.
    test::TempDir dir;
    fs::path root = dir.Path() / "content";
    DuplicatedPartIn09() {
        fs::copy(LONGSHOT_TEST_CONTENT_DIR, root, fs::copy_options::recursive);
        const fs::path file = root / "scenes/missions/09.json";
        Json doc;
        std::ifstream(file) >> doc;
        // Walks a copy of the array, because push_back on the array being walked could invalidate
        // its iterators. The copy also keeps the added objects out of the loop.
        for (const Json& o : Json(doc["objects"]))
            if (o.value("parent", "") == "LevelManager") doc["objects"].push_back(o);
        std::ofstream(file) << doc.dump(1);
    }
};

// Every object of a part, by path, with where it stands and whether it is on.
void Describe(const engine::Transform& t, const std::string& path, std::string& out) {
    // Writes one line per object, the parent before its children and the children in their order,
    // so two parts compare equal as text only if order, names, positions to three decimals and
    // on/off flags all agree. A lone object at the origin that is off gives "09 0.000 0.000 0.000
    // false".
    const glm::vec3 p = t.position();
    out += fmt::format("{} {:.3f} {:.3f} {:.3f} {}\n", path, p.x, p.y, p.z,
                       t.gameObject().activeSelf());
    for (const engine::Transform* c : t.children())
        Describe(*c, path + "/" + c->gameObject().name, out);
}

// Child by child, what each container holds for each mission.
std::vector<std::vector<std::string>> Parts(const std::string& contentDir) {
    test::HeadlessGame::Options o;
    o.contentDir = contentDir;
    test::HeadlessGame game(o);
    // Both contents are compared with the same mission loaded, so a difference between them comes
    // from the content. Mission 10 is not the broken one, so the load is expected to succeed in
    // either.
    EXPECT_TRUE(game.LoadMission(10)) << game.world().scenes().lastContentError();
    std::vector<std::vector<std::string>> parts;
    for (const char* container : kContainers) {
        // The list is added before the container is looked up. A missing container then leaves an
        // empty list in its place, the later indexes still line up with kContainers, and the
        // caller's size check fails by name.
        std::vector<std::string>& list = parts.emplace_back();
        if (engine::GameObject* c = game.world().FindByPath(container))
            for (const engine::Transform* child : c->transform().children()) {
                std::string text;
                Describe(*child, child->gameObject().name, text);
                list.push_back(text);
            }
    }
    return parts;
}

TEST(MissionSlotsTest, ADuplicatedPartIn09IsToldAgainst09Only) {
    DuplicatedPartIn09 copy;
    // Missions 8 to 10 are validated, so a single problem also shows that the neighbours of
    // mission 9 gained none.
    const longshot::ValidationReport report =
        longshot::ValidateContent(copy.root.string(), "", 8, 10);
    ASSERT_EQ(report.problems.size(), 1u) << report.problems.front();
    EXPECT_EQ(report.problems[0],
              "missions/09.json: places 2 objects under LevelManager (Mission09, Mission09); a "
              "slot file places one object under each of PositionManager, TargetObjective, "
              "CoverManager and LevelManager (mission 9 cannot start)");
}

TEST(MissionSlotsTest, EveryOtherMissionsPartsStayWhereAndAsTheyWere) {
    DuplicatedPartIn09 copy;
    const auto shipped = Parts(LONGSHOT_TEST_CONTENT_DIR);
    const auto broken = Parts(copy.root.string());
    ASSERT_EQ(broken.size(), shipped.size());
    for (size_t c = 0; c < shipped.size(); ++c) {
        // These size checks are fatal because the loop below indexes up to 49 in both lists.
        ASSERT_EQ(shipped[c].size(), 50u) << kContainers[c];
        ASSERT_EQ(broken[c].size(), 50u) << kContainers[c];
        for (size_t m = 0; m < 50; ++m) {
            // Slots count from zero, so index 8 is mission 9. Its slot must still be filled, since
            // a missing child would shift every later mission by one.
            if (m == 8)
                EXPECT_EQ(broken[c][m], "09 0.000 0.000 0.000 false\n")
                    << kContainers[c] << ": an empty stand-in, switched off";
            else
                EXPECT_EQ(broken[c][m], shipped[c][m]) << kContainers[c] << ", mission " << m + 1;
        }
    }
}

TEST(MissionSlotsTest, MissionNineIsNotStartedAndTheNextOnesAreWon) {
    DuplicatedPartIn09 copy;
    longshot::SimulateOptions o;
    o.contentDir = copy.root.string();
    const longshot::SimulatedMission nine = longshot::SimulateMission(o, 9, 1);
    EXPECT_EQ(nine.outcome, Outcome::NotStarted);
    // rfind with position 0 checks that the reason begins with this text, not merely that it holds
    // it.
    EXPECT_EQ(nine.reason.rfind("Mission 9 cannot start: ", 0), 0u) << nine.reason;
    EXPECT_NE(nine.reason.find("missions/09.json: places 2 objects under LevelManager"),
              std::string::npos)
        << nine.reason;
    EXPECT_EQ(nine.gameTime, 0.0);
    // The mission right after the broken one, and the last of the 50.
    for (const int mission : {10, 50}) {
        const longshot::SimulatedMission r = longshot::SimulateMission(o, mission, 1);
        EXPECT_EQ(r.outcome, Outcome::Won) << mission << ": " << r.reason;
    }
}

TEST(MissionSlotsTest, PlayRefusesTheBrokenMissionWithStatusTwoAndOneLine) {
    DuplicatedPartIn09 copy;
    // Runs the real program as a process, with its save file kept inside the test's temporary
    // directory.
    const auto r = test::RunProcess({LONGSHOT_BINARY, "--save", copy.dir.File("p.db"), "play",
                                     "--content", copy.root.string(), "--mission", "9"});
    EXPECT_EQ(r.exitCode, 2) << r.out << r.err;
    // Needed before the next check: for an empty string find returns npos and size() - 1 wraps
    // round to the same value, so no output at all would pass as one line.
    ASSERT_FALSE(r.err.empty());
    // The first newline is also the last character, which means exactly one line that is properly
    // ended.
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line: " << r.err;
    EXPECT_NE(r.err.find("Mission 9 cannot start: "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("missions/09.json: places 2 objects under LevelManager"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(r.out.find("progress saved"), std::string::npos) << "nothing was played: " << r.out;
}

TEST(MissionSlotsTest, SimulateTellsTheBrokenMissionNotStartedAndExitsWithTwo) {
    DuplicatedPartIn09 copy;
    longshot::SimulateOptions o;
    o.contentDir = copy.root.string();
    o.firstMission = 9;
    o.lastMission = 9;
    std::ostringstream out, err;
    // Calls the command's function directly with string streams, so the status and both outputs
    // can be checked without starting a process.
    EXPECT_EQ(longshot::RunSimulate(o, out, err), 2);
    // The spaces are part of the match, so a change to the table's column widths breaks this
    // check.
    EXPECT_NE(out.str().find("      9    1  not started "), std::string::npos) << out.str();
    // The refused mission still counts as a run, but under its own heading and not as lost.
    EXPECT_NE(out.str().find("1 runs: 0 won, 0 lost, 0 not finished, 1 not started;"),
              std::string::npos)
        << out.str();
    // Empty output would pass this line alone; the search for the file name below rules that out.
    EXPECT_EQ(err.str().find('\n'), err.str().size() - 1) << err.str();
    EXPECT_NE(err.str().find("missions/09.json"), std::string::npos) << err.str();
}

TEST(MissionSlotsTest, AMenuPathToABrokenMissionEndsTheRunRefused) {
    DuplicatedPartIn09 copy;
    test::HeadlessGame::Options o;
    o.contentDir = copy.root.string();
    test::HeadlessGame game(o);
    // The scene itself loads even though mission 9 is broken; the refusal is seen only once a
    // MissionRun is attached.
    ASSERT_TRUE(game.LoadMission(9));
    longshot::MissionRun::Options ro;
    longshot::MissionRun run(game.world(), ro);
    run.Attach();
    // Already finished after Attach, before any Step, so a caller that loops on Step plays no
    // frame.
    EXPECT_TRUE(run.finished());
    EXPECT_EQ(run.result().outcome, Outcome::NotStarted);
    EXPECT_FALSE(run.Step()) << "nothing is played";
}

TEST(MissionSlotsTest, ABadTemplateInOneMissionsFileLeavesTheOthersPlayable) {
    test::TempDir dir;
    const fs::path root = dir.Path() / "content";
    fs::copy(LONGSHOT_TEST_CONTENT_DIR, root, fs::copy_options::recursive);
    const fs::path file = root / "scenes/missions/03.json";
    std::string text;
    {
        // The inner block closes this stream before the same file is opened again for writing.
        std::ifstream in(file);
        text.assign(std::istreambuf_iterator<char>(in), {});
    }
    const std::string find = R"("Speed": 150)";
    ASSERT_NE(text.find(find), std::string::npos);
    // Puts a string where a number belongs. The file stays valid JSON, so the fault lies in the
    // field's type and not in the parsing.
    text.replace(text.find(find), find.size(), R"("Speed": "fast")");
    std::ofstream(file, std::ios::trunc) << text;

    test::HeadlessGame::Options o;
    o.contentDir = root.string();
    test::HeadlessGame game(o);
    // Mission 1 is loaded, yet the fault in mission 3's file is expected in the scene's list:
    // faults are kept per slot and do not fail the load.
    ASSERT_TRUE(game.LoadMission(1)) << game.world().scenes().lastContentError();
    const auto& faults = game.world().scenes().activeScene().slotFaults;
    ASSERT_EQ(faults.size(), 1u);
    // Zero-based again: slot 2 is mission 3.
    EXPECT_EQ(faults[0].slot, 2);
    EXPECT_NE(
        faults[0].line.find("missions/03.json: templates/EnemyBullet: Speed: expected a number"),
        std::string::npos)
        << faults[0].line;
    auto one = game.StartMission(1);
    EXPECT_FALSE(one->finished()) << "mission 1 starts";
}

}  // namespace

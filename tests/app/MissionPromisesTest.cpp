// Each mission file names what its statement promises, and `content
// validate` tells, in one line naming the file and the promise, a copy of the
// content where the scene no longer keeps one.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "app/ContentValidate.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// Reads the whole file into a string. A file that can't be opened gives an empty string, not an
// error, so the failure shows later: Json::parse throws on empty text, and the search for `find`
// comes up empty.
std::string Read(const fs::path& file) {
    std::ifstream in(file);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Removes every object of the tree for which `drop` holds.
void Drop(Json& objects, const std::function<bool(const Json&)>& drop) {
    // The loop header has no increment because erase already returns the iterator to the next
    // element; stepping again after it would skip an object.
    for (auto it = objects.begin(); it != objects.end();) {
        if (drop(*it)) {
            it = objects.erase(it);
            continue;
        }
        // Only objects that are kept are searched further down. A dropped object takes its whole
        // subtree with it, whether or not its children match.
        if (it->contains("children")) Drop((*it)["children"], drop);
        ++it;
    }
}

// Matches on the "instance" key. An object without that key reads as "" and so is kept for any
// non-empty name. The lambda holds its own copy of the name, since the returned function outlives
// the caller's temporary string.
std::function<bool(const Json&)> Instance(const std::string& name) {
    return [name](const Json& o) { return o.value("instance", "") == name; };
}

// One row of the table: one break in one mission file and the exact line it must cause. A row uses
// either `edit` or the `find`/`put` pair; with `find` empty, `edit` is called and must not be
// null.
struct BrokenPromise {
    const char* what;
    int mission;
    // Edits the mission's file as JSON, or as text when `find` is given.
    std::function<void(Json&)> edit;
    // An empty `put` deletes the found text, as the row for mission 1 does with its whole
    // "components" entry.
    std::string find, put;
    std::string line;  // the one line validate adds
    // googletest finds this by argument-dependent lookup and prints the row's name for a failing
    // case instead of the raw bytes of the struct.
    friend void PrintTo(const BrokenPromise& c, std::ostream* os) { *os << c.what; }
};

class MissionPromisesTest : public testing::TestWithParam<BrokenPromise> {};

// Works on a fresh copy of the content for each row, so the source directory stays unchanged and
// no row sees another's edit. The copy is otherwise whole, which is why exactly one problem is
// expected.
TEST_P(MissionPromisesTest, IsToldInOneLineNamingTheFileAndThePromise) {
    const BrokenPromise& c = GetParam();
    test::TempDir dir;
    const fs::path root = dir.Path() / "content";
    fs::copy(LONGSHOT_TEST_CONTENT_DIR, root, fs::copy_options::recursive);
    // The number is padded to two digits: mission 7 gives 07.json, mission 38 gives 38.json.
    const fs::path file = root / "scenes/missions" / fmt::format("{:02}.json", c.mission);
    if (c.find.empty()) {
        Json doc = Json::parse(Read(file));
        c.edit(doc);
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before ValidateContent reads the file.
        std::ofstream(file) << doc.dump(1);
    } else {
        std::string text = Read(file);
        // Stops the case when the content has changed and the text is gone; without this, replace
        // would get npos as its position and throw.
        ASSERT_NE(text.find(c.find), std::string::npos) << file << " no longer holds " << c.find;
        // Only the first occurrence is replaced. In the row for mission 7 one ProneCover becomes a
        // PlayerCover, and the expected line names Cover0 alone.
        text.replace(text.find(c.find), c.find.size(), c.put);
        std::ofstream(file, std::ios::trunc) << text;
    }
    const auto problems =
        longshot::ValidateContent(root.string(), "", c.mission, c.mission).problems;
    // Fatal on purpose, as the next line reads problems[0]. The message copes with an empty list
    // too.
    ASSERT_EQ(problems.size(), 1u) << (problems.empty() ? "no line" : problems[0] + "\n...");
    EXPECT_EQ(problems[0], c.line);
}

// The lambda at the end turns `what` into the test's name, so each `what` must be unique and hold
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, MissionPromisesTest,
    testing::Values(
        BrokenPromise{"JailRemovedFrom38", 38,
                      [](Json& m) { Drop(m["objects"], Instance("Jail")); }, "", "",
                      "missions/38.json: LevelManager/Mission38: promises \"jail\", but the set "
                      "holds no prison door"},
        BrokenPromise{"CiviliansRemovedFrom41", 41,
                      [](Json& m) { Drop(m["objects"], Instance("Civilian")); }, "", "",
                      "missions/41.json: LevelManager/Mission41: promises \"civilians\", but the "
                      "set holds no civilian"},
        BrokenPromise{"BankMissingFrom26", 26,
                      [](Json& m) { Drop(m["objects"], Instance("Bank")); }, "", "",
                      "missions/26.json: LevelManager/Mission26: promises \"bank\", but the "
                      "mission shows no bank building"},
        BrokenPromise{"AllyRemovedFromTheSquadOf23", 23,
                      [](Json& m) {
                          // Takes away one named squadmate rather than all of them, so the line
                          // must give a count: 2 left where 3 are promised.
                          Drop(m["objects"],
                               [](const Json& o) { return o.value("name", "") == "Squadmate3"; });
                      },
                      "", "",
                      "missions/23.json: LevelManager/Mission23: promises \"allies\", but the set "
                      "holds 2 allies where 3 are promised"},
        BrokenPromise{"HurdlesRemovedFrom36", 36,
                      [](Json& m) {
                          // rfind with position 0 can match only at the start, so this is a prefix
                          // test: "Hurdle2" is dropped, "LowHurdle" is kept.
                          Drop(m["objects"], [](const Json& o) {
                              return o.value("name", "").rfind("Hurdle", 0) == 0;
                          });
                      },
                      "", "",
                      "missions/36.json: LevelManager/Mission36: promises \"hurdles\", but no "
                      "hurdle (drawn with the hurdle material) stands within 6 m of the route"},
        BrokenPromise{"ProneMissionWithAStandingCover", 7, nullptr, R"("instance": "ProneCover")",
                      R"("instance": "PlayerCover")",
                      "missions/07.json: CoverManager/Mission07/Cover0/PlayerCover: a standing "
                      "cover 0.7 m high in a prone mission: lying behind it the player sees "
                      "nothing (at most 0.5 m)"},
        BrokenPromise{"HelicopterRemovedFrom21", 21,
                      [](Json& m) { Drop(m["objects"], Instance("Helicopter")); }, "", "",
                      "missions/21.json: LevelManager/Mission21: promises \"helicopters\", but the "
                      "set holds no helicopter"},
        BrokenPromise{"ProneNotNamed", 15, nullptr, R"("promises": ["prone"])", R"("promises": [])",
                      "missions/15.json: LevelManager/Mission15: the player lies prone in this "
                      "mission, but its promises do not name \"prone\""},
        BrokenPromise{"NoPromisesAtAll", 1, nullptr,
                      R"("components": [{"type": "MissionPromises", "fields": {"promises": []}}],)",
                      "",
                      "missions/01.json: LevelManager/Mission01: names no promises: its "
                      "MissionPromises lists what the statement promises (an empty list when it "
                      "promises nothing the scene must hold)"},
        BrokenPromise{"AnUnknownPromise", 9, nullptr, R"("promises": [])",
                      R"("promises": ["bank vault"])",
                      "missions/09.json: LevelManager/Mission09: promises[0]: "
                      "unknown value \"bank vault\" (mission 9 cannot start)"}),
    [](const auto& info) { return std::string(info.param.what); });

}  // namespace

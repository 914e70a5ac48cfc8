// `longshot content validate`: the shipped content, and copies of it broken
// one way each, where the check must name the place a designer would fix.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/ContentValidate.h"
#include "support/RunProcess.h"
#include "support/TempDir.h"

namespace {

using Json = nlohmann::json;
namespace fs = std::filesystem;

// A missing or malformed file makes the parser throw, so a case cannot go on with an empty
// document.
Json ReadJson(const fs::path& file) {
    Json doc;
    std::ifstream(file) >> doc;
    return doc;
}

// The document is written out afresh, so layout and key order may differ from the shipped file
// while the values stay the same. The stream closes at the end of the statement, before any check
// reads the file.
void Write(const fs::path& file, const Json& doc) {
    std::ofstream(file) << doc.dump(1);
}

// The part of a mission file placed under `container`.
Json& Part(Json& mission, const std::string& container) {
    // Only top-level objects are searched, and the first match wins. The result refers into
    // `mission`, so edits through it change the document, but adding to or erasing from the array
    // that holds it can leave it dangling.
    for (Json& o : mission["objects"])
        if (o.value("parent", "") == container) return o;
    // Throwing ends the case at once. Going on would leave the content unbroken and make the
    // missing problem lines look like a fault of the validator.
    throw std::runtime_error("no part under " + container);
}

// Looks at direct children only, so a deeper object takes one call per level, as in
// Child(Child(part, "Group2"), "Soldier3").
Json& Child(Json& object, const std::string& name) {
    for (Json& c : object["children"])
        if (c.value("name", "") == name) return c;
    throw std::runtime_error("no child " + name);
}

// A solid box, as a scene file gives one; `navigation` also makes it an
// obstacle of the walking mesh.
Json Box(const std::string& name, std::vector<float> position, std::vector<float> size,
         bool navigation) {
    // Json::array is spelled out so that the component list stays an array of one object. Plain
    // nested braces let the JSON library choose between array and object by their shape.
    Json box = {
        {"name", name},
        {"tag", "Wood"},
        {"position", position},
        {"components", Json::array({{{"type", "BoxCollider"}, {"fields", {{"size", size}}}}})}};
    // Without this component the box has a collider but no part in the navigation mesh.
    // EnemyBehindAWall uses that to block sight alone, while UnreachablePoint passes true to block
    // walking.
    if (navigation)
        box["components"].push_back(
            {{"type", "NavMeshSource"}, {"fields", {{"kind", "Obstacle"}, {"size", size}}}});
    return box;
}

// The content, copied so a case can break it.
struct ContentCopy {
    // `dir` must stay declared before `root`, because members are initialised in declaration order
    // and `root` is built from its path. The constructor body copies the files after both are
    // ready.
    test::TempDir dir;
    fs::path root = dir.Path() / "content";
    ContentCopy() { fs::copy(LONGSHOT_TEST_CONTENT_DIR, root, fs::copy_options::recursive); }
    fs::path Scene(const std::string& name) const { return root / "scenes" / name; }
};

// The scenes, the catalogue and mission 1, which the broken copies break.
std::vector<std::string> Problems(const std::string& contentDir) {
    // The two numbers are the first and last mission to check. Limiting each case to mission 1
    // keeps the table quick, so a break in another mission's file would not be noticed here.
    return longshot::ValidateContent(contentDir, "", 1, 1).problems;
}

// The lines a broken copy adds to what the shipped content says.
std::vector<std::string> Added(const std::vector<std::string>& broken) {
    // Being static, the shipped content is validated once, on the first call, and the result is
    // reused by later cases in the same process.
    static const std::vector<std::string> shipped = Problems(LONGSHOT_TEST_CONTENT_DIR);
    std::vector<std::string> added;
    // Lines are compared by their whole text. A shipped line that the break rewords counts as
    // added, while a line the shipped content already gives is dropped however often the broken
    // copy repeats it.
    for (const std::string& line : broken)
        if (std::find(shipped.begin(), shipped.end(), line) == shipped.end()) added.push_back(line);
    return added;
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& l : lines) text += "  " + l + "\n";
    return text;
}

TEST(ContentValidateTest, TheShippedContentHasNoProblem) {
    const longshot::ValidationReport report =
        longshot::ValidateContent(LONGSHOT_TEST_CONTENT_DIR, "");
    // The counts are checked as well as the problems, because a run that found no scenes or
    // missions could also report an empty list.
    EXPECT_EQ(report.scenes, 6);
    EXPECT_EQ(report.missions, 50);
    EXPECT_TRUE(report.catalogue);
    EXPECT_TRUE(report.problems.empty()) << Joined(report.problems);
}

// A case pairs one edit of a private copy with the problem lines it must cause. The edit runs
// before validation and reports nothing back, so a failed edit has to throw or record a test
// failure itself.
struct BrokenCase {
    const char* what;
    std::function<void(ContentCopy&)> breakIt;
    // Every line the break adds starts with one of these, and each of them
    // starts at least one added line.
    std::vector<std::string> lines;
    // Defined as a friend so that GoogleTest finds it through the type and names the case, not its
    // bytes.
    friend void PrintTo(const BrokenCase& c, std::ostream* os) { *os << c.what; }
};

class BrokenContentTest : public testing::TestWithParam<BrokenCase> {};

// The comparison goes both ways: the break must cause every listed problem and no others. That
// catches a check that stays silent as well as one that also blames unrelated objects.
TEST_P(BrokenContentTest, IsToldInItsOwnLines) {
    ContentCopy copy;
    GetParam().breakIt(copy);
    const std::vector<std::string> added = Added(Problems(copy.root.string()));
    const std::vector<std::string>& wanted = GetParam().lines;
    // Prefixes and lines need not pair up one to one. A single prefix such as ".../Group1/" may
    // cover a line for each soldier in that group.
    for (const std::string& w : wanted) {
        EXPECT_TRUE(std::any_of(added.begin(), added.end(),
                                [&](const std::string& l) { return l.rfind(w, 0) == 0; }))
            << "no line starts with\n  " << w << "\nadded:\n"
            << Joined(added);
    }
    // An unlisted line fails the case, so a break with a side effect has to list it, as the
    // soldiers moved off the navigation mesh do.
    for (const std::string& l : added) {
        EXPECT_TRUE(std::any_of(wanted.begin(), wanted.end(),
                                [&](const std::string& w) { return l.rfind(w, 0) == 0; }))
            << "unexpected line\n  " << l;
    }
}

// Mission 1's file, edited in place.
void EditMission1(ContentCopy& c, const std::function<void(Json&)>& edit) {
    // The whole file is read, changed in memory and written back. If `edit` throws, nothing is
    // written and the copy stays as it was.
    const fs::path file = c.Scene("missions/01.json");
    Json doc = ReadJson(file);
    edit(doc);
    Write(file, doc);
}

// The fields of the player's Scout (mission 1's recommended gun), edited.
void EditScout(ContentCopy& c, const std::function<void(Json&)>& edit) {
    // The gun is found in mission.json, the scene file, and not in the mission's own file, so
    // EditMission1 cannot reach it.
    const fs::path file = c.Scene("mission.json");
    Json scene = ReadJson(file);
    // A std::function held by reference lets the lambda call itself for nested children. The
    // search does not stop at a match, so every PlayerWeapon with this gunName is edited.
    std::function<void(Json&)> walk = [&](Json& objects) {
        for (Json& o : objects) {
            if (o.contains("components")) {
                for (Json& comp : o["components"])
                    if (comp["type"] == "PlayerWeapon" &&
                        comp["fields"].value("gunName", "") == "Scout")
                        edit(comp["fields"]);
            }
            if (o.contains("children")) walk(o["children"]);
        }
    };
    walk(scene["objects"]);
    Write(file, scene);
}

// Mission 1's Soldier3 moved `metres` straight behind Point2, its firing point.
void StandSoldier3Behind(ContentCopy& c, float metres) {
    // Only z is changed from Point2's position, so the distance between the two is exactly
    // `metres`. The expected "is 600 m from" and "is 200 m from" depend on that.
    EditMission1(c, [metres](Json& m) {
        // The position is copied, not referenced, so it stays valid while the soldier's own entry
        // is being assigned.
        Json p = Child(Part(m, "TargetObjective"), "Point2")["position"];
        Child(Child(Part(m, "LevelManager"), "Group2"), "Soldier3")["position"] = {
            p[0], p[1], p[2].get<float>() + metres};
    });
}

INSTANTIATE_TEST_SUITE_P(
    Table, BrokenContentTest,
    testing::Values(
        BrokenCase{
            "UnreachablePoint",
            [](ContentCopy& c) {
                // A pen of knee-high walls around the last point: seen over, never
                // walked into.
                EditMission1(c, [](Json& m) {
                    // Taking the centre from the file keeps the pen around the point if the
                    // mission's layout moves.
                    Json p = Child(Part(m, "TargetObjective"), "Point2")["position"];
                    const float x = p[0], z = p[2];
                    Json pen = {{"name", "Pen"}, {"children", Json::array()}};
                    // Each wall is centred 2 m from the point, 5 m long and 0.4 m thick. It
                    // reaches 2.5 m to either side while the neighbouring wall ends at 2.2 m, so
                    // the corners overlap and leave no gap to walk through.
                    pen["children"].push_back(
                        Box("North", {x, 0.5f, z + 2.0f}, {5, 1, 0.4f}, true));
                    pen["children"].push_back(
                        Box("South", {x, 0.5f, z - 2.0f}, {5, 1, 0.4f}, true));
                    pen["children"].push_back(Box("East", {x + 2.0f, 0.5f, z}, {0.4f, 1, 5}, true));
                    pen["children"].push_back(Box("West", {x - 2.0f, 0.5f, z}, {0.4f, 1, 5}, true));
                    Part(m, "LevelManager")["children"].push_back(pen);
                });
            },
            {"missions/01.json: TargetObjective/Mission01/Point2: cannot be walked to from "
             "the start pose"}},
        BrokenCase{"PointOffTheMesh",
                   [](ContentCopy& c) {
                       EditMission1(c, [](Json& m) {
                           // Moving the point also changes the distance to its enemies. The second
                           // expected prefix stops at "Group1/", so it accepts a line for any
                           // soldier there without fixing how many.
                           Child(Part(m, "TargetObjective"), "Point1")["position"] = {-26, 0, 900};
                       });
                   },
                   {"missions/01.json: TargetObjective/Mission01/Point1: off the navigation mesh",
                    // Its group is now far beyond any gun.
                    "missions/01.json: LevelManager/Mission01/Group1/"}},
        BrokenCase{"CivilianInTheLastGroup",
                   [](ContentCopy& c) {
                       EditMission1(c, [](Json& m) {
                           // The group must be the last one for this message. The civilian is
                           // given only a CharacterHealth with IsCivilian set, which is enough for
                           // the check to recognise it.
                           Child(Part(m, "LevelManager"), "Group2")["children"].push_back(
                               {{"name", "Civilian"},
                                {"position", {-30, 0, 44}},
                                {"components",
                                 Json::array({{{"type", "CharacterHealth"},
                                               {"fields", {{"IsCivilian", true}}}}})}});
                       });
                   },
                   {"missions/01.json: LevelManager/Mission01/Group2/Civilian: a civilian or "
                    "prison door in the last group: the mission counts it among the enemies to "
                    "kill and cannot end"}},
        BrokenCase{"EnemyOutOfTheRecommendedGunsRange",
                   [](ContentCopy& c) {
                       // Mission 1 recommends the Scout: give it 500 m and stand a soldier
                       // 600 m behind his point.
                       EditScout(c, [](Json& fields) { fields["range"] = 500; });
                       // 600 m is past the 500 m just set, so the expected line can quote both
                       // numbers. With a smaller offset than the range, the case would break
                       // nothing it means to.
                       StandSoldier3Behind(c, 600.0f);
                   },
                   {"missions/01.json: LevelManager/Mission01/Group2/Soldier3: is 600 m from "
                    "Point2, beyond the 500 m range of Scout, the gun recommended for mission 1",
                    // Out there it has no ground either.
                    "missions/01.json: LevelManager/Mission01/Group2/Soldier3: stands off the "
                    "navigation mesh"}},
        BrokenCase{"EnemyOutOfTheDrawnRiflesRange",
                   [](ContentCopy& c) {
                       // A rifle's own range field is not what it reaches: drawn, it takes
                       // its table row (150 m for row 0), whatever the field says.
                       EditScout(c, [](Json& fields) {
                           // The soldier will stand at 200 m, between the row's 150 m and this
                           // 1000 m. A check that trusted the field would find him in range and
                           // say nothing, so the case fails if the wrong number is used.
                           fields["range"] = 1000;
                           fields["isSniperGun"] = true;
                           fields["sniperGunIndex"] = 0;
                       });
                       // This distance has to stay above 150 and below 1000 for the case to tell
                       // the two ranges apart.
                       StandSoldier3Behind(c, 200.0f);
                   },
                   {"missions/01.json: LevelManager/Mission01/Group2/Soldier3: is 200 m from "
                    "Point2, beyond the 150 m range of Scout, the gun recommended for mission 1",
                    "missions/01.json: LevelManager/Mission01/Group2/Soldier3: stands off the "
                    "navigation mesh"}},
        BrokenCase{"UnaffordableRecommendation",
                   [](ContentCopy& c) {
                       const fs::path file = c.Scene("gun_shop.json");
                       Json shop = ReadJson(file);
                       // Returning true unwinds the recursion as soon as one Garage has been
                       // changed, and false tells the caller to keep looking. The result also
                       // shows whether anything was edited at all.
                       std::function<bool(Json&)> raise = [&](Json& objects) {
                           for (Json& o : objects) {
                               if (o.value("name", "") == "Garage") {
                                   // The entries are reached by position: the first component,
                                   // then the second entry of its details. Reordering either list
                                   // in the shop file would raise another price, and the expected
                                   // message about Ranger would no longer fit.
                                   o["components"][0]["fields"]["details"][1]["price"] = 6500;
                                   return true;
                               }
                               if (o.contains("children") && raise(o["children"])) return true;
                           }
                           return false;
                       };
                       // A failed assertion returns from this lambda only. The file is then left
                       // unwritten and the calling test carries on, adding its own failures about
                       // missing lines.
                       ASSERT_TRUE(raise(shop["objects"]));
                       Write(file, shop);
                   },
                   // Ranger is first recommended for mission 10; the debt runs on.
                   {"gun_shop.json: Garage: mission 10's recommendation (Ranger and its levels) "
                    "cannot be paid for by a player who won missions 1 to 9: ",
                    "gun_shop.json: Garage: mission "}},
        BrokenCase{"EnemyBehindAWall",
                   [](ContentCopy& c) {
                       // A wall in the first cover set, between the first point and its group.
                       EditMission1(c, [](Json& m) {
                           // The wall runs from x -50 to -10 and from the ground to 5 m, being 40
                           // wide and 5 high around its centre. Passing false keeps it out of the
                           // navigation mesh, so only lines of sight change and no walking problem
                           // is added.
                           Child(Part(m, "CoverManager"), "Cover0")["children"].push_back(
                               Box("Wall", {-30, 2.5f, -14}, {40, 5, 0.5f}, false));
                       });
                   },
                   {"missions/01.json: LevelManager/Mission01/Group0/Soldier0: cannot see its "
                    "firing point Point0",
                    "missions/01.json: LevelManager/Mission01/Group0/Soldier1: cannot see its "
                    "firing point Point0",
                    "missions/01.json: LevelManager/Mission01/Group0/Soldier2: cannot see its "
                    "firing point Point0"}},
        BrokenCase{"PointWithoutAGroup",
                   [](ContentCopy& c) {
                       EditMission1(c, [](Json& m) {
                           Json& groups = Part(m, "LevelManager")["children"];
                           // Erasing the last group leaves the points untouched, so Point2 is the
                           // one left over. The groups before it keep their places and still match
                           // their own points.
                           groups.erase(groups.size() - 1);
                       });
                   },
                   {"missions/01.json: TargetObjective/Mission01/Point2: has no enemy group"}},
        BrokenCase{"MissingStartPose",
                   [](ContentCopy& c) {
                       EditMission1(c, [](Json& m) {
                           auto& objects = m["objects"];
                           // remove_if moves the kept objects to the front and erase drops the
                           // rest. Objects without a "parent" read as an empty text there and are
                           // kept.
                           objects.erase(std::remove_if(objects.begin(), objects.end(),
                                                        [](const Json& o) {
                                                            return o.value("parent", "") ==
                                                                   "PositionManager";
                                                        }),
                                         objects.end());
                       });
                   },
                   // Told against the file itself; mission 2's pose stays mission 2's.
                   {"missions/01.json: places nothing under PositionManager; a slot file places "
                    "one object under each of PositionManager, TargetObjective, CoverManager and "
                    "LevelManager (mission 1 cannot start)"}}),
    [](const auto& info) { return std::string(info.param.what); });

// This runs the real command, where the table calls ValidateContent directly, so it covers the
// exit status, the summary line and which stream is used.
TEST(ContentValidateCommandTest, PrintsItsProblemsAndASummaryAndExitsWithTwo) {
    ContentCopy copy;
    EditMission1(copy, [](Json& m) {
        Json& groups = Part(m, "LevelManager")["children"];
        // The same break as PointWithoutAGroup, so the line expected from the command is one the
        // table already checks at its source.
        groups.erase(groups.size() - 1);
    });
    test::TempDir save;
    // All 50 missions are loaded and checked, which takes minutes under the sanitizers.
    test::ProcessOptions slow;
    slow.timeout = std::chrono::seconds(280);
    const test::ProcessResult r =
        test::RunProcess({LONGSHOT_BINARY, "content", "validate", "--content", copy.root.string(),
                          "--save", save.File("progress.db")},
                         slow);
    EXPECT_EQ(r.exitCode, 2) << r.err;
    EXPECT_NE(r.out.find("missions/01.json: TargetObjective/Mission01/Point2: has no enemy group"),
              std::string::npos)
        << r.out;
    // The output ends in a newline, so the search starts one character before it to find the
    // newline that ends the previous line. For "a\nb\n" it starts at index 2, finds index 1 and
    // keeps "b\n". With a single line nothing is found, npos + 1 becomes 0 and the whole text is
    // kept.
    const std::string last = r.out.substr(r.out.rfind('\n', r.out.size() - 2) + 1);
    // The counts must be complete even though a problem was found, so a broken mission may not
    // stop the check early. The number of problems after the colon is left open.
    EXPECT_EQ(last.rfind("Checked 6 scenes, 50 missions and the gun catalogue: ", 0), 0u) << last;
    // Problems are this command's normal result and belong on stdout, whereas `play` reports
    // refused content on stderr.
    EXPECT_EQ(r.err, "");
}

}  // namespace

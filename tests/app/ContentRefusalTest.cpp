// `longshot play` on a copy of the game's content with one file damaged:
// status 2 and one line on stderr naming the file, the object and the field.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>

#include "support/RunProcess.h"
#include "support/TempDir.h"

namespace {

// One edit to one scene file and the refusal it must cause. `mission` comes last with a default,
// so a row names it only when the damaged file belongs to a mission other than 1.
struct Damage {
    const char* what;
    const char* file;           // under content/scenes/
    // Only the first occurrence is replaced, so the text must be long enough to make that the
    // intended place.
    std::string find;           // text of the shipped file …
    std::string put;            // … replaced by this
    std::string line;           // a part of the one refusal line
    const char* mission = "1";  // the mission played
};

void PrintTo(const Damage& d, std::ostream* os) {
    *os << d.what;
}

// Binary mode keeps the bytes as they are. A file that cannot be opened gives an empty text, which
// the search in the test then reports as missing.
std::string Read(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Builds objects that each hold the next as their only child, then closes them all. Nested(2)
// gives {"name": "L", "children": [{"name": "L", "children": []}]}.
std::string Nested(int levels) {
    std::string open, close;
    for (int i = 0; i < levels; ++i) {
        open += R"({"name": "L", "children": [)";
        close += "]}";
    }
    return open + close;
}

class ContentRefusalTest : public testing::TestWithParam<Damage> {};

TEST_P(ContentRefusalTest, PlayExitsWithStatusTwoAndOneLine) {
    const Damage& d = GetParam();
    test::TempDir dir;
    const std::filesystem::path content = dir.Path() / "content";
    std::filesystem::copy(LONGSHOT_CONTENT_DIR, content, std::filesystem::copy_options::recursive);
    const std::filesystem::path file = content / "scenes" / d.file;
    std::string text = Read(file);
    const size_t at = text.find(d.find);
    // If the shipped file is reworded, the damage would silently do nothing. Stopping here tells
    // that apart from content that was wrongly accepted.
    ASSERT_NE(at, std::string::npos) << d.file << " no longer holds " << d.find;
    text.replace(at, d.find.size(), d.put);
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;

    // The frame limit keeps the run short should the damaged content be accepted and played.
    auto r = test::RunProcess({LONGSHOT_BINARY, "--save", dir.File("p.db"), "play", "--content",
                               content.string(), "--mission", d.mission, "--frames", "60"});
    EXPECT_EQ(r.exitCode, 2) << r.out << r.err;
    // Needed before the next check: for an empty text, size() - 1 wraps round to npos, which is
    // also what find returns, so that comparison would pass.
    ASSERT_FALSE(r.err.empty());
    // The first newline must also be the last character, which allows exactly one line.
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line: " << r.err;
    EXPECT_NE(r.err.find(d.line), std::string::npos) << r.err;
    EXPECT_EQ(r.out.find("progress saved"), std::string::npos) << "nothing was played: " << r.out;
}

// Nested(300) goes past the 256 levels allowed, and the comma after it keeps the array well
// formed, so depth is the only fault. In the raw strings \n stays a backslash and an n: a JSON
// escape in the file, and the same two characters in the refusal, which therefore stays on one
// line.
INSTANTIATE_TEST_SUITE_P(
    Table, ContentRefusalTest,
    testing::Values(
        // The bullets are tried when the file loads, before any is spawned.
        Damage{"bad_field_in_a_template_never_spawned", "missions/03.json",
               R"("Speed": 150, "MaxDistance": 60)", R"("Speed": "fast", "MaxDistance": 60)",
               "missions/03.json: templates/EnemyBullet: Speed: expected a number", "3"},
        Damage{"1e999", "missions/01.json", R"("Speed": 150, "MaxDistance": 60)",
               R"("Speed": 150, "MaxDistance": 1e999)",
               "missions/01.json: templates/EnemyBullet: MaxDistance: number 1e999 is out of "
               "range"},
        Damage{"duplicate_key", "missions/01.json", R"("Speed": 150, "MaxDistance": 60)",
               R"("Speed": 150, "MaxDistance": 60, "Speed": 15)",
               R"(missions/01.json: templates/EnemyBullet: Speed: duplicate key "Speed")"},
        Damage{"nested_past_the_limit", "missions/01.json", R"("objects": [)",
               R"("objects": [)" + Nested(300) + ",", "objects nest deeper than 256 levels"},
        Damage{"name_holding_a_new_line", "missions/01.json", R"("name": "Head",)",
               R"("name": "He\nad", "colour": 7,)", R"(/Soldier/He\nad: colour: unknown field)"},
        Damage{"unknown_model", "missions/01.json", R"("model": "soldier")",
               R"("model": "soldeir")", R"(/Soldier: model: no model is called "soldeir")"},
        Damage{"unknown_bone", "missions/01.json", R"("model": "soldier")",
               R"("model": "soldier", "bone": "Hand")",
               R"(/Soldier: bone: no bone is called "Hand")"}),
    [](const auto& info) { return std::string(info.param.what); });

}  // namespace

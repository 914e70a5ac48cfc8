// The recommendation table the shop works from, every cell against the
// design's table held in fixtures/recommendations.txt: a wrong cell would
// move the upgrade cap and the notice without any other test noticing.
#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "game/menus/GunRecommendation.h"

namespace {

constexpr int kMissions = 50;
constexpr const char* kColumns[] = {"gun", "scope", "range", "stability", "magzine", "damage"};

using Cells = std::array<int, 6>;  // gun, then the five levels

std::string Trim(const std::string& s) {
    // Text made up of blanks alone has no first character, and substr would throw on npos, hence
    // the early return. Otherwise the length runs from first to last inclusive: " 7 " gives 1 + 1
    // - 1 = 1.
    const size_t first = s.find_first_not_of(" \t");
    if (first == std::string::npos) return "";
    return s.substr(first, s.find_last_not_of(" \t") + 1 - first);
}

// Mission number to its row; a mission given twice is reported and kept once.
std::map<int, Cells> ReadTable(std::vector<std::string>& faults) {
    std::map<int, Cells> table;
    std::ifstream in(std::string(LONGSHOT_TEST_FIXTURES) + "/recommendations.txt");
    if (!in) faults.push_back("fixtures/recommendations.txt cannot be read");
    std::string line;
    // Counts skipped lines too, so the number in a fault is the line's number in the file.
    for (int n = 1; std::getline(in, line); ++n) {
        if (Trim(line).empty() || Trim(line)[0] == '#') continue;
        std::vector<std::string> parts;
        std::stringstream row(line);
        for (std::string part; std::getline(row, part, '|');) parts.push_back(Trim(part));
        // The missions come first, then the gun and its five levels, which is why cell c is read
        // from parts[c + 1].
        if (parts.size() != 7) {
            faults.push_back("line " + std::to_string(n) + " has no 7 columns");
            continue;
        }
        Cells cells{};
        for (size_t c = 0; c < cells.size(); ++c) cells[c] = std::stoi(parts[c + 1]);
        std::stringstream missions(parts[0]);
        // One row can serve several missions: "4, 5" in its first column stores the same cells
        // under both.
        for (std::string m; std::getline(missions, m, ',');) {
            if (!table.emplace(std::stoi(Trim(m)), cells).second)
                faults.push_back("mission " + Trim(m) + " is listed twice");
        }
    }
    return table;
}

Cells CellsOf(const GunRecommendation& r) {
    return {r.gun, r.levels[0], r.levels[1], r.levels[2], r.levels[3], r.levels[4]};
}

TEST(GunRecommendationTable, TheDesignTableListsEveryMissionOnce) {
    std::vector<std::string> faults;
    const std::map<int, Cells> table = ReadTable(faults);
    // gtest evaluates the message only on failure, so front() is not called on an empty list.
    EXPECT_TRUE(faults.empty()) << faults.front();
    ASSERT_EQ(table.size(), static_cast<size_t>(kMissions));
    // Fifty distinct numbers with 1 as the smallest and 50 as the largest leave no room for a gap.
    EXPECT_EQ(table.begin()->first, 1);
    EXPECT_EQ(table.rbegin()->first, kMissions);
}

class GunRecommendationCells : public testing::TestWithParam<int> {};

TEST_P(GunRecommendationCells, EveryCellMatchesTheDesignTable) {
    const int mission = GetParam();
    std::vector<std::string> faults;
    // The faults are collected but not checked here; the test above reports them once instead of
    // fifty times.
    const std::map<int, Cells> table = ReadTable(faults);
    const auto row = table.find(mission);
    ASSERT_NE(row, table.end()) << "mission " << mission << " is not in the design table";
    const Cells got = CellsOf(GunRecommendation::For(mission));
    for (size_t c = 0; c < got.size(); ++c)
        EXPECT_EQ(got[c], row->second[c]) << "mission " << mission << ", " << kColumns[c];
}

// Range leaves out its end, so the + 1 is needed to include mission 50.
INSTANTIATE_TEST_SUITE_P(Missions, GunRecommendationCells, testing::Range(1, kMissions + 1),
                         [](const auto& info) { return "mission_" + std::to_string(info.param); });

TEST(GunRecommendationTable, AMissionOutsideTheTableRecommendsGunZeroWithNoLevels) {
    // Takes the neighbours on both sides, 0 and 51, as well as numbers further out. The
    // parentheses around Cells below keep the macro from splitting it at its commas.
    for (const int mission : {0, -1, kMissions + 1, 1000})
        EXPECT_EQ(CellsOf(GunRecommendation::For(mission)), (Cells{0, 0, 0, 0, 0, 0})) << mission;
}

}  // namespace

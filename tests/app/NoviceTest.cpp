// The novice pilot against the missions written so far: an ordinary person
// wins most of them on the first try.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "app/Simulate.h"

namespace {

using longshot::SimulatedMission;
using Outcome = longshot::MissionResult::Outcome;

// Missions `first` to `last` whose file places firing points: the ones
// written so far (the others are placeholders a player cannot win).
std::vector<int> WrittenMissions(int first, int last) {
    std::vector<int> written;
    for (int m = first; m <= last; ++m) {
        nlohmann::json doc;
        std::ifstream(fmt::format("{}/scenes/missions/{:02}.json", LONGSHOT_TEST_CONTENT_DIR, m)) >>
            doc;
        for (const auto& part : doc["objects"])
            if (part.value("parent", "") == "TargetObjective" && part.contains("children") &&
                !part["children"].empty())
                written.push_back(m);
    }
    return written;
}

class NoviceTest : public testing::TestWithParam<std::pair<int, int>> {};

TEST_P(NoviceTest, WinsFourMissionsInFiveOnTheFirstTry) {
    const auto [first, last] = GetParam();
    const std::vector<int> missions = WrittenMissions(first, last);
    ASSERT_FALSE(missions.empty());
    longshot::SimulateOptions o;
    o.pilot = longshot::PilotMode::Novice;
    o.contentDir = LONGSHOT_TEST_CONTENT_DIR;
    int won = 0;
    std::string lost;
    for (int m : missions) {
        const SimulatedMission r = longshot::SimulateMission(o, m, 1);
        if (r.outcome == Outcome::Won) {
            ++won;
            // He misses, as a person does, and still gets there.
            EXPECT_LT(r.hits, r.shots) << "mission " << m;
        } else {
            lost += fmt::format(" {} ({})", m, r.reason);
        }
    }
    EXPECT_GE(won * 5, static_cast<int>(missions.size()) * 4)
        << won << " of " << missions.size() << " won; lost:" << lost;
}

INSTANTIATE_TEST_SUITE_P(Zones, NoviceTest, testing::Values(std::pair{1, 20}, std::pair{21, 50}),
                         [](const auto& info) {
                             return info.param.first == 1 ? std::string("Forest")
                                                          : std::string("City");
                         });

}  // namespace

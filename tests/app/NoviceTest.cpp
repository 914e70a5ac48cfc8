// The novice pilot against the missions written so far (an ordinary person
// wins most of them on the first try), and what he knows of a mission: only
// what the screen shows.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "app/MissionRun.h"
#include "app/Simulate.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/mission/GamePlay.h"
#include "kits/third_person/CharacterMotor.h"
#include "kits/third_person/ThirdPersonInput.h"
#include "support/app/HeadlessGame.h"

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

namespace {

// With the enemies behind him, the expert turns straight to them (he knows
// where they are); the novice knows only what the screen shows, so he looks
// around at his search pace until one comes into view.
TEST(NoviceViewTest, WithNobodyOnTheScreenHeLooksAroundInsteadOfTurningToTheEnemy) {
    struct Row {
        longshot::PilotMode pilot;
        float turnPerFrame;  // degrees of yaw a frame while the enemies are out of view
    };
    for (const Row& row : {Row{longshot::PilotMode::Novice, longshot::Pilot::kNoviceSearchPerFrame},
                           Row{longshot::PilotMode::Auto, longshot::Pilot::kMaxTurnPerFrame}}) {
        SCOPED_TRACE(row.pilot == longshot::PilotMode::Novice ? "novice" : "auto");
        test::HeadlessGame game;
        const std::unique_ptr<longshot::MissionRun> started = game.StartMission(1, row.pilot);
        longshot::MissionRun& run = *started;
        GamePlay* gp = run.gamePlay();
        ASSERT_NE(gp, nullptr);
        // Past the briefing and the walk to the first point; then he faces
        // back the way he came.
        const auto* motor = run.player()->GetComponent<kit::CharacterMotor>();
        ASSERT_NE(motor, nullptr);
        bool walked = false;
        for (int i = 0; i < 1200 && !(walked && !motor->IsMoving()); ++i) {
            run.Step();
            walked = walked || motor->IsMoving();
        }
        ASSERT_TRUE(walked);
        auto* view = run.player()->GetComponent<kit::ThirdPersonInput>();
        ASSERT_NE(view, nullptr);
        const engine::Transform& camera = *gp->cameraTransform;
        const auto yaw = [&] {
            const glm::vec3 f = camera.forward();
            return glm::degrees(std::atan2(f.x, f.z));
        };
        view->SetCameraAngles(yaw() + 180.0f, 0.0f);
        run.Step();
        run.Step();
        float before = yaw();
        for (int i = 0; i < 10; ++i) {
            run.Step();
            const float now = yaw();
            EXPECT_NEAR(std::abs(std::remainder(now - before, 360.0f)), row.turnPerFrame, 0.05f)
                << "frame " << i;
            before = now;
        }
        // And he finds them in the end.
        EXPECT_EQ(run.RunToEnd().outcome, Outcome::Won);
    }
}

}  // namespace

// Enemies in whole missions: the pilot, playing from what the overlay shows,
// wins the city missions with their helicopters shot down (told in the
// trace), and lobs a grenade where three stand within its blast.

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/MissionRun.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/Material.h"
#include "engine/render/RenderHooks.h"
#include "engine/render/Renderer.h"
#include "game/core/ProgressKeys.h"
#include "game/enemies/HeliControler.h"
#include "game/enemies/NPCAttackHeli.h"
#include "game/menus/GunRecommendation.h"
#include "kits/first_person/FirstPersonPlayer.h"
#include "support/app/HeadlessGame.h"

namespace {

using longshot::MissionResult;
using longshot::MissionRun;
using longshot::PilotMode;

// A new game's save, as these missions were first played; the trace kept.
test::HeadlessGame::Options NewSaveWithTrace() {
    test::HeadlessGame::Options o;
    o.storySeen = false;
    o.trace = true;
    return o;
}

class HelicopterMissionTest : public ::testing::TestWithParam<int> {};

TEST_P(HelicopterMissionTest, ThePilotWinsWithEveryHelicopterShotDown) {
    test::HeadlessGame game(NewSaveWithTrace());
    const int mission = GetParam();
    // The gun the shop recommends: the later missions' snipers are beyond the first gun's reach.
    game.store().SetInt(ProgressKeys::SelectedVehicle, GunRecommendation::For(mission).gun);
    auto run = game.StartMission(mission, PilotMode::Auto);
    std::vector<HeliControler*> all;
    game.world().FindObjectsOfType(all, true);
    const std::string set = fmt::format("LevelManager/Mission{}/", mission);
    int count = 0;
    for (HeliControler* h : all) count += h->gameObject().Path().rfind(set, 0) == 0;
    ASSERT_GT(count, 0);
    int shots = 0;  // by the helicopters' gunners
    while (run->Step()) {
        std::vector<NPCAttackHeli*> gunners;
        game.world().FindObjectsOfType(gunners);
        for (NPCAttackHeli* g : gunners) shots += g->shootStartTime == game.world().time().time;
    }
    const MissionResult& r = run->result();
    EXPECT_EQ(r.outcome, MissionResult::Outcome::Won) << r.reason;
    EXPECT_EQ(game.Traced("helicopter: ", " flying") > 0, true);
    EXPECT_GT(game.Traced("helicopter: ", " firing"), 0) << "their rings are set so they fire";
    EXPECT_EQ(game.Traced("helicopter: ", " crashed"), count);
    EXPECT_EQ(game.Traced("helicopter: ", " removed"), 2 * count) << "each body and each wreck";
    EXPECT_GT(shots, 0);
}

INSTANTIATE_TEST_SUITE_P(CityMissions, HelicopterMissionTest,
                         ::testing::Values(21, 22, 24, 32, 39, 45, 49));

// A grenade goes where three stand close: mission 22's first group stands
// within one blast, every group of mission 21 farther apart.
struct GrenadeRow {
    int mission;
    int thrown;
};

class PilotGrenadeTest : public ::testing::TestWithParam<GrenadeRow> {};

TEST_P(PilotGrenadeTest, ThePilotLobsAGrenadeOnlyAtAGroupOfThreeWithinItsBlast) {
    test::HeadlessGame game(NewSaveWithTrace());
    const GrenadeRow row = GetParam();
    auto run = game.StartMission(row.mission, PilotMode::Auto);
    while (run->Step()) {
    }
    EXPECT_EQ(run->result().outcome, MissionResult::Outcome::Won) << run->result().reason;
    EXPECT_EQ(run->pilot().grenadesThrown(), row.thrown);
    EXPECT_EQ(game.Traced("grenade: ", "thrown, fuse 3.00 s"), row.thrown);
    // Where it went off: among the three, not short of them or past them.
    int near = 0;
    for (const auto& l : game.trace) {
        float x = 0, y = 0, z = 0;
        if (std::sscanf(l.c_str(), "[%*d %*fs] grenade: FragGrenade exploded at (%f, %f, %f)", &x,
                        &y, &z) == 3 ||
            std::sscanf(l.c_str(), "grenade: FragGrenade exploded at (%f, %f, %f)", &x, &y, &z) ==
                3)
            near += glm::distance(glm::vec2(x, z), glm::vec2(229.0f, -2.5f)) < 4.0f;
    }
    EXPECT_EQ(near, row.thrown);
}

INSTANTIATE_TEST_SUITE_P(CityMissions, PilotGrenadeTest,
                         ::testing::Values(GrenadeRow{21, 0}, GrenadeRow{22, 1}));

}  // namespace

// The soldiers' gunfire in whole missions: the ally of a cover mission is
// a target too, and nobody fires once the mission is over.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/MissionRun.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "game/mission/GamePlay.h"
#include "game/player/CharacterHealth.h"
#include "support/app/HeadlessGame.h"

namespace {

using longshot::MissionResult;
using longshot::PilotMode;

// The ads ready, the story seen.
test::HeadlessGame::Options ReadyAds() {
    test::HeadlessGame::Options o;
    o.ads = "ready";
    return o;
}

TEST(EnemyFireTest, CoverMissionSoldiersShootTheAllyWhenNobodyCoversHim) {
    test::HeadlessGame game(ReadyAds());
    auto run = game.StartMission(3, PilotMode::Idle);
    const MissionResult& r = run->RunToEnd();
    EXPECT_EQ(r.outcome, MissionResult::Outcome::Lost);
    EXPECT_EQ(r.reason, "ally killed");
    EXPECT_FALSE(r.allyAlive);
    EXPECT_LT(r.gameTime, 120.0) << "the ally falls long before the clock runs out";

    // The end screen stands; were time to run again (a revive), the soldiers
    // who still see the player hold their fire.
    engine::World& world = game.world();
    const auto* health = run->player()->GetComponent<CharacterHealth>();
    const float left = health->Health;
    world.SetTimeScale(1.0f);
    world.Step(600);
    EXPECT_EQ(health->Health, left);
}

TEST(EnemyFireTest, TheExpertCoversTheAllyAndWinsTheFirstForestMissionsUnderFire) {
    for (int mission : {1, 3}) {
        SCOPED_TRACE(mission);
        test::HeadlessGame game(ReadyAds());
        auto run = game.StartMission(mission);
        const auto* health = run->player()->GetComponent<CharacterHealth>();
        float lowest = 1e9f;
        while (run->Step()) lowest = std::min(lowest, health->Health);
        const MissionResult& r = run->result();
        EXPECT_EQ(r.outcome, MissionResult::Outcome::Won) << r.reason;
        // The soldiers fired back through the first-person gunfire: at the
        // player, and in 3 at the commando ahead of him too, who draws most
        // of it while the player lies prone and the slow-motion shots hold
        // the soldiers' damage to him.
        if (mission == 3) {
            EXPECT_TRUE(r.allyAlive);
            ASSERT_TRUE(r.allyHealth.has_value());
            const auto* gp = run->gamePlay();
            ASSERT_TRUE(gp && gp->allyCharacterHealth);
            EXPECT_TRUE(lowest < 800.0f || *r.allyHealth < gp->allyCharacterHealth->MaxHealth);
        } else {
            EXPECT_LT(lowest, 800.0f);
        }
    }
}

}  // namespace

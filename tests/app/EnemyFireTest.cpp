// The soldiers' gunfire in whole missions: the ally of a cover mission is
// a target too, and nobody fires once the mission is over.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/GameSession.h"
#include "app/MissionRun.h"
#include "app/Services.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/store/ProgressStore.h"
#include "engine/store/StoreBackend.h"
#include "game/core/ProgressKeys.h"
#include "game/mission/CharacterHealth.h"
#include "game/mission/GamePlay.h"

namespace {

using longshot::MissionResult;
using longshot::MissionRun;
using longshot::PilotMode;

struct Game {
    engine::Log storeLog;
    longshot::GameSession session{Options(),
                                  std::make_unique<engine::ProgressStore>(
                                      std::make_unique<engine::MemoryStoreBackend>(), storeLog)};
    Game() {
        longshot::ConfigureServices(session, LONGSHOT_TEST_CONTENT_DIR, "ready", "");
        session.store().SetInt(ProgressKeys::CutshotScene, 1);  // the story seen
    }
    static longshot::GameSession::Options Options() {
        longshot::GameSession::Options o;
        o.contentDir = LONGSHOT_TEST_CONTENT_DIR;
        return o;
    }
};

TEST(EnemyFireTest, CoverMissionSoldiersShootTheAllyWhenNobodyCoversHim) {
    Game game;
    MissionRun::Options o;
    o.mission = 3;
    o.pilot = PilotMode::Idle;
    MissionRun run(game.session.world(), o);
    std::string error;
    ASSERT_TRUE(run.Start(error)) << error;
    const MissionResult& r = run.RunToEnd();
    EXPECT_EQ(r.outcome, MissionResult::Outcome::Lost);
    EXPECT_EQ(r.reason, "ally killed");
    EXPECT_FALSE(r.allyAlive);
    EXPECT_LT(r.gameTime, 120.0) << "the ally falls long before the clock runs out";

    // The end screen stands; were time to run again (a revive), the soldiers
    // who still see the player hold their fire.
    engine::World& world = game.session.world();
    const auto* health = run.player()->GetComponent<CharacterHealth>();
    const float left = health->Health;
    world.SetTimeScale(1.0f);
    world.Step(600);
    EXPECT_EQ(health->Health, left);
}

TEST(EnemyFireTest, TheExpertCoversTheAllyAndWinsTheFirstForestMissionsUnderFire) {
    for (int mission : {1, 3}) {
        SCOPED_TRACE(mission);
        Game game;
        MissionRun::Options o;
        o.mission = mission;
        MissionRun run(game.session.world(), o);
        std::string error;
        ASSERT_TRUE(run.Start(error)) << error;
        const auto* health = run.player()->GetComponent<CharacterHealth>();
        float lowest = 1e9f;
        while (run.Step()) lowest = std::min(lowest, health->Health);
        const MissionResult& r = run.result();
        EXPECT_EQ(r.outcome, MissionResult::Outcome::Won) << r.reason;
        // The soldiers fired back through the first-person gunfire.
        EXPECT_LT(lowest, 800.0f);
        if (mission == 3) {
            EXPECT_TRUE(r.allyAlive);
        }
    }
}

}  // namespace

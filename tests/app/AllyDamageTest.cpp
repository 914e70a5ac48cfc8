// The commando of the cover missions is a character like the soldiers: their
// shots wound him, and a player who does not cover him loses the mission.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/MissionRun.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "game/core/MissionTable.h"
#include "game/core/ProgressKeys.h"
#include "game/enemies/NPCAttack.h"
#include "game/menus/GunRecommendation.h"
#include "game/mission/GamePlay.h"
#include "game/player/CharacterHealth.h"
#include "kits/first_person/NpcAI.h"
#include "support/app/HeadlessGame.h"

namespace {

using longshot::MissionResult;
using longshot::PilotMode;

// The missions that use the shared commando.
constexpr int kCommandoMissions[] = {11, 19, 23, 27, 34, 42, 43, 44};

CharacterHealth* AllyHealth(engine::World& world) {
    std::vector<CharacterHealth*> all;
    world.FindObjectsOfType(all);
    for (CharacterHealth* h : all)
        if (h->IsAlly) return h;
    return nullptr;
}

// A soldier of the mission fires one shot from 1.5 m (close enough to aim
// exactly) at a point on the commando: his body, then his head.
TEST(AllyDamageTest, ASoldiersShotAtTheCommandoLowersHisHealth) {
    struct Case {
        const char* part;
        float height;  // of the aim point above his feet
    };
    const Case cases[] = {{"body", 1.0f}, {"head", 1.62f}};
    for (int mission : kCommandoMissions) {
        SCOPED_TRACE(testing::Message() << "mission " << mission);
        test::HeadlessGame game;
        auto run = game.StartMission(mission, PilotMode::Idle);
        // Past the briefing: the groups and the commando are out.
        while (run->Step() && !run->gamePlay()->isSniperMission) {
        }
        CharacterHealth* ally = AllyHealth(game.world());
        ASSERT_NE(ally, nullptr);
        ASSERT_FLOAT_EQ(ally->Health, ally->MaxHealth);
        NPCAttack* attack = game.world().FindObjectOfType<NPCAttack>();
        ASSERT_NE(attack, nullptr);
        auto* ai = attack->GetComponent<kit::NpcAI>();
        ASSERT_NE(ai, nullptr);
        ai->SetEnabled(false);
        const glm::vec3 feet = ally->transform().position();
        attack->transform().SetPosition(feet - 1.5f * ally->transform().forward());
        ai->target = &ally->transform();
        for (const Case& c : cases) {
            SCOPED_TRACE(c.part);
            ai->lastVisibleTargetPosition = feet + glm::vec3(0.0f, c.height, 0.0f);
            game.world().Step(1);
            const float before = ally->Health;
            attack->FireOneShot();
            ASSERT_TRUE(attack->hitObject);
            EXPECT_LT(ally->Health, before) << "the shot hit him but did not wound him";
        }
    }
}

// The expert, with the gun the shop recommends, wins with the commando alive
// though the soldiers' fire has wounded him. A player who never fires loses
// him: he stands ahead of the player's firing points, nearer the soldiers,
// so they fire at him, and he falls long before the player or the clock.
TEST(AllyDamageTest, TheCommandoIsWoundedInAWonRunAndKilledWhenNobodyCoversHim) {
    for (int mission : {19, 42}) {
        SCOPED_TRACE(mission);
        {
            test::HeadlessGame game;
            game.store().SetInt(ProgressKeys::SelectedVehicle, GunRecommendation::For(mission).gun);
            auto run = game.StartMission(mission);
            CharacterHealth* ally = nullptr;
            float lowest = 1e9f;
            while (run->Step()) {
                if (!ally) ally = AllyHealth(game.world());
                if (ally) lowest = std::min(lowest, ally->Health);
            }
            ASSERT_NE(ally, nullptr);
            const MissionResult& r = run->result();
            EXPECT_EQ(r.outcome, MissionResult::Outcome::Won) << r.reason;
            EXPECT_TRUE(r.allyAlive);
            EXPECT_LT(lowest, ally->MaxHealth) << "no soldier's shot wounded him";
        }
        {
            test::HeadlessGame game;
            auto run = game.StartMission(mission, PilotMode::Idle);
            const auto* player = run->player()->GetComponent<CharacterHealth>();
            const MissionResult& r = run->RunToEnd();
            EXPECT_EQ(r.outcome, MissionResult::Outcome::Lost);
            EXPECT_EQ(r.reason, "ally killed");
            EXPECT_FALSE(r.allyAlive);
            EXPECT_TRUE(game.world().log.Contains("Ally killed."));
            EXPECT_FALSE(game.world().log.Contains("Player killed."));
            EXPECT_GT(r.playerHealth, 0.9f * player->MaxHealth) << "the soldiers fired at him";
            const MissionRow* row = MissionTable::Find(mission);
            ASSERT_NE(row, nullptr);
            EXPECT_LT(r.gameTime, 0.5f * row->time);
        }
    }
}

}  // namespace

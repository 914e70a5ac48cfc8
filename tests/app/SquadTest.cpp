// The squads of the cover missions: three allies, each with his own bar on
// the screen, each wounded by the soldiers' shots, and any of them falling
// loses the mission.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "app/MissionRun.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Image.h"
#include "game/core/GameConstantsLocal.h"
#include "game/enemies/MissionHealthBar.h"
#include "game/enemies/NPCAttack.h"
#include "game/mission/GamePlay.h"
#include "game/player/CharacterHealth.h"
#include "kits/first_person/NpcAI.h"
#include "support/app/HeadlessGame.h"

namespace {

using longshot::MissionResult;
using longshot::PilotMode;

// "Protect your squad", "your team", "all shooters".
constexpr int kSquadMissions[] = {23, 27, 34, 43, 44};

// Collects every CharacterHealth in the world, then keeps the allies in the order the world gave
// them. The test fells the last of that list, whichever of the three it is.
std::vector<CharacterHealth*> Allies(engine::World& world) {
    std::vector<CharacterHealth*> all, allies;
    world.FindObjectsOfType(all);
    for (CharacterHealth* h : all)
        if (h->IsAlly) allies.push_back(h);
    return allies;
}

TEST(SquadTest, EachOfTheThreeHasHisBarIsWoundedByShotsAndLosesTheMissionWhenHeFalls) {
    for (const int mission : kSquadMissions) {
        SCOPED_TRACE(testing::Message() << "mission " << mission);
        test::HeadlessGame game;
        auto run = game.StartMission(mission, PilotMode::Idle);
        // Steps until the sniper part of the mission has begun. The loop also ends if the run
        // does, and the checks below then judge whatever is in the world.
        while (run->Step() && !run->gamePlay()->isSniperMission) {
        }
        const std::vector<CharacterHealth*> allies = Allies(game.world());
        ASSERT_EQ(allies.size(), 3u);
        // A set keeps a shared image once, so three allies with two images between them would give
        // a size of 2 and fail.
        std::set<const engine::Image*> bars;
        for (const CharacterHealth* ally : allies) {
            const auto* bar = ally->GetComponent<MissionHealthBar>();
            ASSERT_NE(bar, nullptr);
            ASSERT_TRUE(bar->enemyHealthImage);
            EXPECT_TRUE(bar->enemyHealthImage->gameObject().activeInHierarchy())
                << ally->gameObject().name << "'s bar is on the screen";
            bars.insert(bar->enemyHealthImage.get());
        }
        EXPECT_EQ(bars.size(), 3u) << "a bar each";

        // A soldier fires at each from 1.5 m.
        NPCAttack* attack = game.world().FindObjectOfType<NPCAttack>();
        ASSERT_NE(attack, nullptr);
        auto* ai = attack->GetComponent<kit::NpcAI>();
        // The target and the aim point are set by hand below, so the soldier's own AI is off while
        // the test uses him.
        ai->SetEnabled(false);
        for (CharacterHealth* ally : allies) {
            const glm::vec3 feet = ally->transform().position();
            // Behind the ally's back: with his feet at the origin and facing +z, the soldier
            // stands at z = -1.5.
            attack->transform().SetPosition(feet - 1.5f * ally->transform().forward());
            ai->target = &ally->transform();
            ai->lastVisibleTargetPosition = feet + glm::vec3(0.0f, 1.0f, 0.0f);
            game.world().Step(1);
            // Read after the step, so health lost during that step is not taken for the shot's
            // wound.
            const float before = ally->Health;
            attack->FireOneShot();
            EXPECT_LT(ally->Health, before) << ally->gameObject().name << " was not wounded";
        }

        // The last of them falls: the mission is lost for him.
        allies.back()->Deal(allies.back()->MaxHealth * 10.0f);
        EXPECT_TRUE(GameConstantsLocal::Of(game.world()).AllyKilled);
        const MissionResult& r = run->RunToEnd();
        EXPECT_EQ(r.outcome, MissionResult::Outcome::Lost);
        EXPECT_EQ(r.reason, "ally killed");
    }
}

}  // namespace

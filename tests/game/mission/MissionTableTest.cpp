/*
 * Checks that a mission number picks the right row of the mission table and that the row reaches
 * the game state, the player's health and the HUD, briefing and pause texts. The mission number
 * has to be in place before the scene loads, since set-up reads it then, and the values are
 * checked after a world step. The row tests compare a running scene with the list below, while a
 * few others ask the table directly. The rest cover the change of scenery after mission 20 and
 * numbers outside 1 to 50, which must leave the earlier values standing.
 */
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "MissionScene.h"
#include "engine/render/RenderSettings.h"
#include "game/core/MissionTable.h"
#include "game/menus/TextTyper.h"

namespace mission_test {
namespace {

// One expected row plus the clock text its time must give: 200 seconds is 3 * 60 + 20, so "03:20".
struct Expected {
    int mission;
    int cash;
    int diamonds;
    int time;  // seconds
    int health;
    // Typed out instead of computed from time, so an error in the minutes and seconds formatting
    // cannot cancel itself out here.
    const char* clock;
    const char* statement;
};
// GoogleTest finds this through argument-dependent lookup, so it has to stay in the namespace of
// Expected. Without it a failing parameter would be printed as raw bytes.
void PrintTo(const Expected& c, std::ostream* os) {
    *os << "mission " << c.mission;
}

// The mission table as the game design lists it, typed in here on its own.
// clang-format off
constexpr Expected kMissions[] = {
    {1, 300, 0, 200, 800, "03:20", "Enemies has deployed soldiers in to jungle area clear the area with in limited time."},
    {2, 400, 0, 220, 800, "03:40", "Target the enemy forces with modern gun to complete the mission."},
    {3, 500, 1, 250, 800, "04:10", "Cover commando with sniper rifle defeat all enemies get best shot kills."},
    {4, 800, 0, 260, 800, "04:20", "Target all the dangerous enemies and achieve best accuracy."},
    {5, 1000, 0, 270, 800, "04:30", "Destroy the enemies positions with in limited time."},
    {6, 1200, 1, 280, 800, "04:40", "Complete the mission to achieve maximum accuracy without major injuries."},
    {7, 1300, 0, 300, 800, "05:00", "Dont think too much kill as much as you can with sniper rifle."},
    {8, 1500, 0, 320, 800, "05:20", "Attack enemies from safe distance to achieve maximum results."},
    {9, 1600, 0, 330, 800, "05:30", "Target the enemies weak points and kill with more accuracy."},
    {10, 1700, 1, 350, 800, "05:50", "Take the control of the area and destroy enemies positions."},
    {11, 1800, 0, 350, 800, "05:50", "To complete the mission cover your soldier with sniper rifle."},
    {12, 1800, 0, 360, 800, "06:00", "Upgrade your defence system after killing number of enemies."},
    {13, 1800, 1, 370, 800, "06:10", "Use less shots and get more targets with in time."},
    {14, 1800, 0, 380, 800, "06:20", "Free the occupied main area after killing front line enemies."},
    {15, 1800, 0, 400, 800, "06:40", "Defeat the enemies with your upgraded sniper rifle."},
    {16, 1900, 1, 420, 800, "07:00", "Be careful the enemies have powerful weapons."},
    {17, 1900, 0, 430, 800, "07:10", "Defeat the enemies and destroy their safe positions."},
    {18, 1900, 0, 450, 800, "07:30", "Target the enemy forces with modern gun to complete the mission."},
    {19, 1900, 0, 460, 800, "07:40", "Cover commando with sniper rifle defeat all enemies get best shot kills."},
    {20, 2000, 1, 500, 800, "08:20", "Shoot the main target to complete the mission with upgraded gun."},
    {21, 300, 0, 190, 500, "03:10", "Start Mission and kill the enemies."},
    {22, 400, 0, 120, 600, "02:00", "Move next Clear Hurdles and Kill all enemies."},
    {23, 500, 1, 160, 600, "02:40", "Protect your squad with sniper rifle."},
    {24, 800, 0, 180, 650, "03:00", "Destroy enemies Positions and kil all enemies."},
    {25, 900, 1, 190, 600, "03:10", "Save Civilians from enemies and Destroy jail."},
    {26, 1000, 0, 180, 650, "03:00", "Clear Bank Streets From Enemies With in Limited Time."},
    {27, 1100, 0, 220, 650, "03:40", "Use Sniper rifle to Protect your squad from incomming Enemies."},
    {28, 1200, 0, 200, 650, "03:20", "Be careful from enemies powerful weapons just save your health to clear mission."},
    {29, 1350, 1, 210, 650, "03:30", "Target enemies weakpositions to defeat enemies with in time."},
    {30, 1400, 0, 220, 750, "03:40", "Free Civilians From enemies jail also kill enemies guards."},
    {31, 1500, 0, 280, 700, "04:40", "Kill the enemies with sniper rifle with accuracy from top position."},
    {32, 1600, 0, 290, 700, "04:50", "Eliminate All the Targets to clear Street with your upgraded gun."},
    {33, 1700, 1, 530, 700, "08:50", "Shoot The Enemies With Your Gun To Win."},
    {34, 1800, 0, 410, 750, "06:50", "Take Your Position with sniper rifle to Protect Squad."},
    {35, 1850, 0, 410, 750, "06:50", "Find an Exit Point To reach Final Position And Kill Enemies."},
    {36, 2000, 0, 410, 750, "06:50", "Defeat the enemies and make your way from the enemies hurdles."},
    {37, 2200, 1, 450, 800, "07:30", "Its Time To Show Accuracy with Your Sniper Gun From Top Position."},
    {38, 2400, 0, 460, 800, "07:40", "Cover Your Position And Save Civilians From Enemies to Complete the Mission."},
    {39, 2500, 0, 470, 800, "07:50", "Its Time To Show Strategies to save City from enemies Attack so Kill All Enemies."},
    {40, 2550, 0, 480, 800, "08:00", "Its time to destroy enemies final positions before to enter into bank."},
    {41, 300, 0, 190, 800, "03:10", "Enemies has occupied the bank area defeat all enemies and do not hurt any civilian."},
    {42, 300, 0, 190, 800, "03:10", "Go through with sniper gun cover the soldier and defeat enemies within time."},
    {43, 300, 0, 190, 800, "03:10", "Destroy enemies positions with recommended gun and protect your team."},
    {44, 300, 0, 190, 800, "03:10", "Defeat the enemies in parking area and cover all shooters with recommended gun."},
    {45, 300, 1, 190, 800, "03:10", "Destroy enemies powerful platform and complete the mission in limited shots."},
    {46, 300, 0, 190, 800, "03:10", "Defeat the enemies without being detected in parking area with your complete health."},
    {47, 300, 0, 190, 800, "03:10", "Cover the bank stairs and shoot enemies weak points."},
    {48, 300, 0, 190, 800, "03:10", "Clear the bank main hall without hurting any civilian."},
    {49, 300, 0, 190, 800, "03:10", "Chase the remaining enemies with your upgraded gun."},
    {50, 300, 2, 190, 800, "03:10", "Clear the bank backyard and destroy all enemies positions to complete the missions."},
};
// clang-format on

class MissionRowTest : public MissionTest, public ::testing::WithParamInterface<Expected> {};

// Runs once for each row of kMissions and follows that row to every place it should reach, so a
// failure names the mission and the one value or text that went astray.
TEST_P(MissionRowTest, MissionStartAppliesTheRowAndOpensTheBriefing) {
    const Expected& e = GetParam();
    Load(e.mission);
    t.world.Step();
    EXPECT_EQ(gp->levelReward, e.cash);
    EXPECT_EQ(gp->levelRewardDiamond, e.diamonds);
    // Whole seconds of this size are exact in a float, so plain equality is enough here and in the
    // health checks.
    EXPECT_EQ(gp->levelTime, static_cast<float>(e.time));
    // The running clock must still hold the full time after the step: nothing may be taken off
    // while the briefing is open.
    EXPECT_EQ(gp->timeCount, static_cast<float>(e.time));
    EXPECT_EQ(PlayerHealth().Health, static_cast<float>(e.health));
    EXPECT_EQ(PlayerHealth().MaxHealth, static_cast<float>(e.health));
    // Dividing by 4.0f keeps the half: 650 gives 162.5, where an integer division would give 162.
    EXPECT_EQ(gp->healthReward, e.health / 4.0f);
    EXPECT_EQ(gp->missionStatementString, e.statement);
    EXPECT_EQ(TextAt("Canvas/HUD/TimeText"), e.clock);
    // The two spaces after "Mission" belong to the expected text.
    EXPECT_EQ(TextAt("Canvas/ObjectivePanel/MissionNo"), "Mission  " + std::to_string(e.mission));
    EXPECT_EQ(TextAt("Canvas/ObjectivePanel/Statement"), e.statement);
    EXPECT_EQ(TextAt("Canvas/PausePanel/Statement"), std::string("Objective\n") + e.statement);
    EXPECT_TRUE(Shown("Canvas/ObjectivePanel"));
    // The world stands still behind the briefing; a time scale of zero is what keeps the mission
    // from starting before the player answers the panel.
    EXPECT_FLOAT_EQ(t.world.time().timeScale, 0.0f);
}

// Each row becomes a test of its own, so one wrong mission does not hide the others.
INSTANTIATE_TEST_SUITE_P(AllFifty, MissionRowTest, ::testing::ValuesIn(kMissions),
                         [](const auto& info) {
                             // The suffix must be unique and made of letters, digits or
                             // underscores. A mission listed twice in kMissions would therefore
                             // clash here.
                             return "Mission" + std::to_string(info.param.mission);
                         });

// Asks the table directly, without a scene. 0 and 51 are the nearest numbers outside the range,
// where an off-by-one in the lookup would show.
TEST(MissionTableTest, HoldsExactlyMissionsOneToFifty) {
    EXPECT_EQ(MissionTable::Find(0), nullptr);
    EXPECT_EQ(MissionTable::Find(51), nullptr);
    EXPECT_EQ(MissionTable::Find(-3), nullptr);
    int withDiamonds = 0;
    for (int n = 1; n <= 50; ++n) {
        const MissionRow* row = MissionTable::Find(n);
        // Must be an ASSERT: the next line dereferences the row.
        ASSERT_NE(row, nullptr) << n;
        if (row->diamonds > 0) ++withDiamonds;
    }
    // Missions 3, 6, 10, 13, 16, 20, 23, 25, 29, 33, 37, 45 and 50 pay diamonds, which makes 13.
    EXPECT_EQ(withDiamonds, 13);
    // The last row is the one that pays two diamonds; the other paying rows give one.
    EXPECT_EQ(MissionTable::Find(50)->diamonds, 2);
    // Missions 22 and 33 have the shortest and the longest time of the table.
    EXPECT_EQ(MissionTable::Find(22)->time, 120.0f);
    EXPECT_EQ(MissionTable::Find(33)->time, 530.0f);
}

TEST_F(MissionTest, TheHeadshotHealthBonusIsAQuarterOfTheMissionsHealth) {
    struct Case {
        int mission;
        float bonus;
    };
    // Expected bonuses are written as numbers, not computed: 500 / 4 = 125, 800 / 4 = 200 and 650
    // / 4 = 162.5. The last one fails if the quarter is rounded.
    for (Case c : {Case{21, 125.0f}, Case{1, 200.0f}, Case{50, 200.0f}, Case{24, 162.5f}}) {
        // A fresh world per case, so no bonus can be left over from the mission before.
        test::TestWorld run;
        // Has to come before LoadScene, because scene set-up already uses the number.
        GameConstantsLocal::Of(run.world).LevelNo = c.mission;
        ASSERT_EQ(run.LoadScene(SceneJson()), "");
        run.world.Step();
        EXPECT_EQ(run.Find("GamePlay")->GetComponent<GamePlay>()->healthReward, c.bonus)
            << c.mission;
    }
}

// zone is a name prefix: "Forest" joined with a shared part's name gives the material that part
// must look like.
struct SceneryCase {
    int mission;
    const char* sky;
    const char* zone;
};
void PrintTo(const SceneryCase& c, std::ostream* os) {
    *os << "mission " << c.mission;
}

class SceneryTest : public MissionTest, public ::testing::WithParamInterface<SceneryCase> {};

// Scenery has two sides. The sky is swapped for another material, while the shared materials keep
// their identity and must carry the color and texture of the zone's own.
TEST_P(SceneryTest, ForestUpToTwentyCityFromTwentyOne) {
    const SceneryCase& c = GetParam();
    Load(c.mission);
    t.world.Step();
    engine::Material* sky = engine::RenderSettings::Of(t.world).skybox.get();
    ASSERT_NE(sky, nullptr);
    // Compares addresses: the skybox must be the loaded material itself, so an equal-looking copy
    // fails.
    EXPECT_EQ(sky, &Get<engine::Material>(std::string("Materials/") + c.sky));
    for (const char* part : kSharedMaterials) {
        const auto& shared = Get<engine::Material>(std::string("Materials/") + part);
        const auto& source = Get<engine::Material>(std::string("Materials/") + c.zone + part);
        EXPECT_EQ(shared.color, source.color) << part;
        EXPECT_EQ(shared.mainTexture, source.mainTexture) << part;
    }
}

// 20 and 21 stand on either side of the change; 1 and 50 are the ends of the table.
INSTANTIATE_TEST_SUITE_P(
    Table, SceneryTest,
    ::testing::Values(SceneryCase{1, "ForestSky", "Forest"}, SceneryCase{20, "ForestSky", "Forest"},
                      SceneryCase{21, "CitySky", "City"}, SceneryCase{50, "CitySky", "City"}),
    [](const auto& info) { return "Mission" + std::to_string(info.param.mission); });

class OutOfRangeTest : public MissionTest, public ::testing::WithParamInterface<int> {};

// A number without a row must be reported and otherwise do no harm: three messages are logged, the
// scene's own values stay, and the briefing still opens.
TEST_P(OutOfRangeTest, AMissionNumberOutsideTheTableLeavesTheValuesAsTheyWere) {
    const int mission = GetParam();
    Load(mission);
    // These two messages come from set-up, so they are looked for before the first step; the one
    // about the table is looked for after it.
    EXPECT_TRUE(t.world.log.Contains(
        "Mission " + std::to_string(mission) +
        " has no start position under the position manager; the player stays where the scene "
        "put it."));
    EXPECT_TRUE(t.world.log.Contains(
        "Mission " + std::to_string(mission) +
        " has no point-and-enemy set under the level manager; no enemies are switched on."));
    t.world.Step();
    EXPECT_TRUE(t.world.log.Contains("Mission " + std::to_string(mission) +
                                     " is not in the mission table (1 to 50); its reward, time, "
                                     "statement and health stay as they were."));
    // Nothing was applied before in this fresh scene, so "as they were" means zero and empty here.
    EXPECT_EQ(gp->levelReward, 0);
    EXPECT_EQ(gp->levelRewardDiamond, 0);
    EXPECT_EQ(gp->levelTime, 0.0f);
    EXPECT_EQ(gp->missionStatementString, "");
    EXPECT_EQ(PlayerHealth().Health, 100.0f);  // as the scene gave it
    EXPECT_EQ(PlayerHealth().MaxHealth, 100.0f);
    EXPECT_EQ(TextAt("Canvas/HUD/TimeText"), "00:00");
    // The number shown comes from the mission number, not from a row, so it is filled in even when
    // no row exists.
    EXPECT_EQ(TextAt("Canvas/ObjectivePanel/MissionNo"), "Mission  " + std::to_string(mission));
    EXPECT_TRUE(Shown("Canvas/ObjectivePanel"));
    // No time on the clock: the mission is lost as soon as it runs.
    ASSERT_EQ(engine::ui::Click(t.world, "Canvas/ObjectivePanel/Ok"), engine::ClickResult::Clicked);
    t.world.Step();
    EXPECT_TRUE(gp->isEnd);
}

// The int limits too: set-up turns the number into a child index, which must
// not overflow (the sanitizer build fails on it).
INSTANTIATE_TEST_SUITE_P(Table, OutOfRangeTest,
                         ::testing::Values(0, 51, -3, std::numeric_limits<int>::min(),
                                           std::numeric_limits<int>::max()),
                         [](const auto& info) {
                             // A minus sign is not allowed in a test name, so -3 becomes "Minus3".
                             // Cutting the sign off the text also works for the lowest int, which
                             // cannot be negated without overflow.
                             const std::string n = std::to_string(info.param);
                             return info.param < 0 ? "Minus" + n.substr(1) : "Mission" + n;
                         });

// The counterpart of OutOfRangeTest: here a valid row was applied first, and it is that row which
// must survive, not the scene's defaults.
TEST_F(MissionTest, AnOutOfRangeMissionKeepsTheValuesOfTheLastApplication) {
    StartRunning(21);
    // With 0 there is no row to find, so the direct call below must leave mission 21's 300 cash,
    // 190 seconds and 500 health in place.
    G().LevelNo = 0;
    gp->SetLevelDetails();
    EXPECT_EQ(gp->levelReward, 300);
    EXPECT_EQ(gp->levelTime, 190.0f);
    EXPECT_EQ(gp->timeCount, 190.0f);
    EXPECT_EQ(PlayerHealth().MaxHealth, 500.0f);
    EXPECT_EQ(gp->missionStatementString, "Start Mission and kill the enemies.");
    EXPECT_EQ(TextAt("Canvas/HUD/TimeText"), "03:10");
}

}  // namespace
}  // namespace mission_test

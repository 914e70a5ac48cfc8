// Whole missions through a sniper rifle's scope, headless with the pilot:
// the kill shots followed by slow-motion bullets, loud shots alerting the
// soldiers near where they land and a silenced rifle alerting nobody.

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "app/MissionRun.h"
#include "engine/core/World.h"
#include "game/player/PlayerWeapon.h"
#include "game/player/WeaponEffects.h"
#include "kits/first_person/WeaponList.h"
#include "support/app/HeadlessGame.h"

namespace {

using longshot::MissionResult;
using longshot::PilotMode;

// The soldiers all alert lines reached, added up.
int Alerted(const test::HeadlessGame& game) {
    int n = 0;
    for (const auto& l : game.trace)
        if (l.rfind("alert: ", 0) == 0) n += std::stoi(l.substr(7));
    return n;
}

struct Case {
    const char* name;
    int mission;
    int storedGun;  // 5 to 11: the sniper rifles, in the loud slots 7 to 12 up to 10
    bool silenced;
    bool alerts;
    bool soldiersOfTheFirstPersonKind;  // their AI is the one the alert reaches
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class ShootingPlayTest : public testing::TestWithParam<Case> {};

TEST_P(ShootingPlayTest, TheRifleWinsWithSlowMotionKillsAndAlertsOnlyWhenLoud) {
    const Case c = GetParam();
    test::HeadlessGame::Options traced;
    traced.trace = true;
    test::HeadlessGame game(traced);
    game.store().SetInt("SelectedVehicle", c.storedGun);
    auto run = game.StartMission(c.mission, PilotMode::Auto);
    run->Step();
    auto* list = game.world().FindObjectOfType<kit::WeaponList>();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->currentWeapon(), c.storedGun + 2);
    auto* rifle = static_cast<PlayerWeapon*>(list->CurrentWeapon());
    ASSERT_TRUE(rifle->isSniperGun);
    rifle->silentShots = c.silenced;

    const MissionResult& r = run->RunToEnd();

    EXPECT_EQ(r.outcome, MissionResult::Outcome::Won) << r.reason;
    const int started = game.Traced("slow motion: bullet toward LevelManager/");
    EXPECT_GE(started, 1);
    EXPECT_EQ(game.Traced("slow motion: bullet ended"), started) << "every bullet ends";
    EXPECT_EQ(game.Traced("alert: ") > 0, c.alerts);
    EXPECT_EQ(Alerted(game) > 0, c.alerts && c.soldiersOfTheFirstPersonKind);
    EXPECT_FLOAT_EQ(game.world().time().timeScale, 1.0f);
    ASSERT_NE(game.world().FindObjectOfType<WeaponEffects>(), nullptr);
    EXPECT_GT(game.world().audio.pointSoundCount, 0) << "the impacts were heard";
}

INSTANTIATE_TEST_SUITE_P(Rifles, ShootingPlayTest,
                         testing::Values(Case{"Mission01Loud", 1, 5, false, true, true},
                                         Case{"Mission02Loud", 2, 5, false, true, true},
                                         Case{"Mission02Silenced", 2, 5, true, false, true},
                                         Case{"Mission03", 3, 6, false, true, true},
                                         Case{"Mission21", 21, 7, false, true, true},
                                         Case{"Mission22Silenced", 22, 10, true, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

// The shop pilot on the shipped gun-shop scene alone: what it buys, what it
// goes on with, and what the save holds afterwards.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/ShopPilot.h"
#include "game/core/MissionTable.h"
#include "game/menus/GunRecommendation.h"
#include "game/menus/ShopScene.h"

namespace {

using namespace shop_test;

// One row of the table: save prepares the stored values, the pilot shops for mission, and gun and
// check state the result. The callbacks take the base ShopTest because ShopPilotTest, declared
// below with this type as its parameter, isn't known yet. They may cast down to it because the
// test passes itself.
struct PilotCase {
    const char* what;
    int mission;
    std::function<void(ShopTest&)> save;  // the save before the visit
    int gun;                              // SelectedVehicle afterwards
    std::function<void(ShopTest&)> check;
    // GoogleTest finds this friend by argument-dependent lookup and prints the case's name instead
    // of its raw bytes.
    friend void PrintTo(const PilotCase& c, std::ostream* os) { *os << c.what; }
};

// The public members give the table's lambdas, which stand outside the class, a way to the
// fixture's helpers.
class ShopPilotTest : public ShopTest, public ::testing::WithParamInterface<PilotCase> {
public:
    void SetBalances(int cash, int diamonds) {
        Set("SetRewardOnce", 1);
        Set("CurrentCash", cash);
        Set("Diamond", diamonds);
    }
    int Read(const std::string& key) { return Get(key); }
    void Write(const std::string& key, int value) { Set(key, value); }
    void Levels(const std::string& gun, int s, int r, int st, int m, int d) {
        SetLevels(gun, s, r, st, m, d);
    }
    void ExpectLevels(const std::string& gun, int s, int r, int st, int m, int d) {
        // The values and suffixes are paired by index, so both must keep the order scope, range,
        // stability, magazine, damage. The spelling "Magzine" is part of the stored key and has to
        // stay.
        const int want[] = {s, r, st, m, d};
        const char* suffix[] = {"Scope", "Range", "Stability", "Magzine", "Damage"};
        for (int k = 0; k < 5; ++k) EXPECT_EQ(Get(gun + suffix[k]), want[k]) << gun << suffix[k];
    }
};

TEST_P(ShopPilotTest, TakesTheRecommendationOrBuysTowardsItOrGoesOnWithTheBestGunOwned) {
    const PilotCase& c = GetParam();
    c.save(*this);
    // The save is prepared before the visit, but the prices are set after it, on the garage of the
    // shop now open.
    Visit(c.mission, false);
    // The prices the cases are worked out with.
    Details& scout = garage->details[0];
    // All five upgrades get the same list, in which entry k is the price of going from level k to
    // k + 1. Level 2 therefore costs 40 + 60 = 100 and level 3 costs 40 + 60 + 90 = 190.
    scout.scopePrice = scout.rangePrice = scout.StabilityPrice = scout.magzinePrice =
        scout.damagePrice = {40, 60, 90, 130, 180};
    garage->details[1].price = 2000;
    garage->details[1].priceInDiamond = 2;
    garage->details[2].price = 500;
    garage->details[2].priceInDiamond = 1;
    garage->details[4].price = 8000;
    garage->details[4].scopePrice = {300, 420, 560, 740, 950};
    garage->diamondPrice = 200;

    longshot::ShopPilot pilot(t.world);
    // The frame limit turns a pilot that neither finishes nor reports a problem into a failed
    // assertion instead of an endless loop.
    for (int frame = 0; frame < 600 && !pilot.finished() && pilot.problem().empty(); ++frame) {
        pilot.BeforeFrame();
        t.world.Step();
    }
    ASSERT_TRUE(pilot.finished()) << pilot.problem();
    EXPECT_EQ(pilot.chosenGun(), c.gun);
    EXPECT_EQ(Get("SelectedVehicle"), c.gun);
    c.check(*this);
    // The change of scene isn't complete when the pilot finishes; these frames let it happen.
    t.world.Step(5);
    EXPECT_EQ(t.world.scenes().activeScene().buildIndex, 5) << "the shop went on to the mission";
}

INSTANTIATE_TEST_SUITE_P(
    Table, ShopPilotTest,
    ::testing::Values(
        PilotCase{"FreshSaveMissionOne", 1, [](ShopTest&) {}, 0,
                  [](ShopTest& t) {
                      auto& p = static_cast<ShopPilotTest&>(t);
                      EXPECT_EQ(p.Read("CurrentCash"), 0);
                      EXPECT_EQ(p.Read("Diamond"), 1);
                  }},
        PilotCase{"BuysTheRecommendedGun", 3,
                  [](ShopTest& t) { static_cast<ShopPilotTest&>(t).SetBalances(700, 1); }, 2,
                  [](ShopTest& t) {
                      auto& p = static_cast<ShopPilotTest&>(t);
                      EXPECT_EQ(p.Read("Trooper"), 1);
                      // 700 - 500 = 200: the gun is paid for and nothing else is bought with the
                      // rest.
                      EXPECT_EQ(p.Read("CurrentCash"), 200);
                      EXPECT_EQ(p.Read("Diamond"), 1);
                      EXPECT_EQ(p.Read("SpendVirtualCurrency"), 500);
                  }},
        PilotCase{"BuysTheDiamondsItLacksFirst", 10,
                  [](ShopTest& t) { static_cast<ShopPilotTest&>(t).SetBalances(4000, 0); }, 1,
                  [](ShopTest& t) {
                      auto& p = static_cast<ShopPilotTest&>(t);
                      EXPECT_EQ(p.Read("Ranger"), 1);
                      // The gun costs 2000 and 2 diamonds, and none are stored. Two diamonds at
                      // 200 each come first, which leaves 4000 - 400 - 2000 = 1600.
                      EXPECT_EQ(p.Read("CurrentCash"), 4000 - 2 * 200 - 2000);
                      EXPECT_EQ(p.Read("Diamond"), 1);
                  }},
        PilotCase{"UpgradesToTheRequirement", 4,
                  [](ShopTest& t) { static_cast<ShopPilotTest&>(t).SetBalances(600, 1); }, 0,
                  [](ShopTest& t) {
                      auto& p = static_cast<ShopPilotTest&>(t);
                      // Only the upgrades the mission asks for are bought. They cost 100 + 100 +
                      // 190 = 390 and leave 210, which would pay for more, yet stability and
                      // magazine stay at 0.
                      p.ExpectLevels("Scout", 2, 2, 0, 0, 3);
                      EXPECT_EQ(p.Read("CurrentCash"), 600 - 100 - 100 - 190);
                  }},
        PilotCase{"UpgradesWhatTheCashAllowsCheapestFirst", 4,
                  [](ShopTest& t) { static_cast<ShopPilotTest&>(t).SetBalances(170, 1); }, 0,
                  [](ShopTest& t) {
                      // The same mission with less cash shows the order of buying. Finishing the
                      // scope first would take 40 + 60 and then one 40 for the range, ending at
                      // levels 2, 1 and no damage; cheapest first raises all three to 1.
                      auto& p = static_cast<ShopPilotTest&>(t);
                      // 40 + 40 + 40, then 60 + 60 + 60 are more than is left.
                      p.ExpectLevels("Scout", 1, 1, 0, 0, 1);
                      EXPECT_EQ(p.Read("CurrentCash"), 50);
                  }},
        PilotCase{"TakesTheOwnedRecommendationShortOfCash", 50,
                  [](ShopTest& t) {
                      auto& p = static_cast<ShopPilotTest&>(t);
                      p.SetBalances(100, 1);
                      p.Write("Raider", 1);
                      // Just one scope step is missing, and from level 4 it costs 950 against 100
                      // in cash. The gun is chosen all the same, with its scope left at 4.
                      p.Levels("Raider", 4, 5, 5, 5, 5);
                  },
                  4,
                  [](ShopTest& t) {
                      auto& p = static_cast<ShopPilotTest&>(t);
                      EXPECT_EQ(p.Read("RaiderScope"), 4);
                      EXPECT_EQ(p.Read("CurrentCash"), 100);
                  }},
        PilotCase{"KeepsItsCashForAGunItCannotAffordYet", 41,
                  [](ShopTest& t) {
                      auto& p = static_cast<ShopPilotTest&>(t);
                      // The Raider costs 8000, so 5000 can't buy it. The pilot goes on with the
                      // fully upgraded Trooper and spends nothing meanwhile, not even on the
                      // Ranger's missing damage step.
                      p.SetBalances(5000, 4);
                      p.Write("Trooper", 1);
                      p.Write("Ranger", 1);
                      p.Levels("Trooper", 5, 5, 5, 5, 5);
                      p.Levels("Ranger", 5, 5, 5, 5, 4);
                  },
                  2,
                  [](ShopTest& t) {
                      auto& p = static_cast<ShopPilotTest&>(t);
                      EXPECT_EQ(p.Read("Raider"), 0);
                      EXPECT_EQ(p.Read("CurrentCash"), 5000);
                      EXPECT_EQ(p.Read("SpendVirtualCurrency"), 0);
                  }}),
    [](const auto& info) { return std::string(info.param.what); });

// With the shipped catalogue: before each mission the pilot shops, then the
// mission pays its reward as a won mission does.
TEST_F(ShopTest, APilotWinningEveryMissionInOrderTakesEachRecommendationInTime) {
    // The save carries over from mission to mission, so cash spent badly early on shows up later
    // as a recommended gun that can't be had in time. The failure message names the mission where
    // that happens.
    for (int n = MissionTable::kFirstMission; n <= MissionTable::kLastMission; ++n) {
        Visit(n, false);
        longshot::ShopPilot pilot(t.world);
        for (int frame = 0; frame < 2000 && !pilot.finished() && pilot.problem().empty(); ++frame) {
            pilot.BeforeFrame();
            t.world.Step();
        }
        ASSERT_TRUE(pilot.finished()) << "mission " << n << ": " << pilot.problem();
        const GunRecommendation r = GunRecommendation::For(n);
        ASSERT_EQ(Get("SelectedVehicle"), r.gun) << "mission " << n;
        EXPECT_TRUE(garage->MeetsRequirement(r.gun)) << "mission " << n;
        EXPECT_GE(Get("CurrentCash"), 0) << "mission " << n;
        t.world.Step(5);  // on to the mission
        ASSERT_EQ(t.world.scenes().activeScene().buildIndex, 5);
        const MissionRow* row = MissionTable::Find(n);
        // The mission isn't played; its reward is added to what the shopping left, and the next
        // visit starts from that sum.
        Set("CurrentCash", Get("CurrentCash") + row->cash);
        if (row->diamonds > 0) Set("Diamond", Get("Diamond") + row->diamonds);
    }
}

TEST_F(ShopTest, ThePilotTapsOnlyThroughTheScreen) {
    std::vector<std::string> taps;
    t.world.trace = [&](std::string_view line) {
        // The prefix is 10 characters long, so what follows it is the path of the clicked control.
        if (line.substr(0, 10) == "ui: click ") taps.emplace_back(line.substr(10));
    };
    Set("SetRewardOnce", 1);
    Set("CurrentCash", 700);
    Set("Diamond", 1);
    Visit(3, false);
    garage->details[2].price = 500;
    garage->details[2].priceInDiamond = 1;
    longshot::ShopPilot pilot(t.world);
    while (!pilot.finished() && pilot.problem().empty() && taps.size() < 50) {
        pilot.BeforeFrame();
        t.world.Step();
    }
    ASSERT_TRUE(pilot.finished()) << pilot.problem();
    const std::vector<std::string> expected = {"Canvas/GunView/Buy", "Canvas/PurchasePanel/Box/Yes",
                                               "Canvas/PurchasePanel/Box/Ok",
                                               "Canvas/GunView/Select"};
    EXPECT_EQ(taps, expected);
    // The pilot's own count equals the clicks the screen reported, so it made no tap that went
    // round the screen.
    EXPECT_EQ(pilot.taps(), 4);
}

TEST_F(ShopTest, ThePilotReportsAShopItCannotLeave) {
    Visit(1, false);
    // Ownership is cleared both in the save and in the open shop, because the visit has already
    // happened. With no cash given, the price of 100 puts the gun out of reach.
    Set("Scout", 0);
    garage->details[0].unlocked = false;  // nothing owned, nothing affordable
    garage->details[0].price = 100;
    longshot::ShopPilot pilot(t.world);
    for (int frame = 0; frame < 20 && pilot.problem().empty(); ++frame) {
        pilot.BeforeFrame();
        t.world.Step();
    }
    // A pilot that gives up never counts as finished, which is why the loops above also stop on
    // problem(). The log wraps the same text in a sentence of its own.
    EXPECT_FALSE(pilot.finished());
    EXPECT_EQ(pilot.problem(), "no gun is owned to go on with");
    EXPECT_TRUE(t.world.log.Contains("The shop pilot stops: no gun is owned to go on with."));
}

}  // namespace

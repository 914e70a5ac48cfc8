/*
 * Checks which analytics events the mission, currency and scene calls raise and what those events
 * carry. The calls act on a test world: events reach its AnalyticsSink, where the fixture turns
 * capture on before each test body, and the currency totals are kept in the world's progress
 * store. The tests then compare the captured events in order, by name alone or as whole events.
 */
#include <climits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/store/ProgressStore.h"
#include "game/core/AnalyticsEvents.h"
#include "kits/services/AnalyticsSink.h"
#include "support/TestWorld.h"

namespace {

class AnalyticsEventsTest : public ::testing::Test {
protected:
    void SetUp() override { sink.SetCapture(true); }

    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& e : sink.Captured()) names.push_back(e.name);
        return names;
    }

    // Must stay above sink: members are initialised in the order of declaration, and sink is taken
    // from this world.
    test::TestWorld t;
    kit::AnalyticsSink& sink = kit::AnalyticsSink::Of(t.world);
};

TEST_F(AnalyticsEventsTest, OnlyTheMilestoneMissionsLogTheirStartAndCompletion) {
    // Runs one step past both ends, so 0 and 51 must stay silent. Missions 1 to 10 log each time,
    // then every fifth up to 50, which makes 18 events from 52 calls.
    for (int n = 0; n <= 51; ++n) AnalyticsEvents::SetAnalytics(t.world, n);
    const std::vector<std::string> starts = {
        "Start_Level_1",  "Start_Level_2",  "Start_Level_3",  "Start_Level_4",  "Start_Level_5",
        "Start_Level_6",  "Start_Level_7",  "Start_Level_8",  "Start_Level_9",  "Start_Level_10",
        "Start_Level_15", "Start_Level_20", "Start_Level_25", "Start_Level_30", "Start_Level_35",
        "Start_Level_40", "Start_Level_45", "Start_Level_50"};
    EXPECT_EQ(Names(), starts);

    // Without this the start events would still stand ahead of the completions.
    sink.ClearCaptured();
    // Being a multiple of five is not enough: -5 must log nothing, just like 11 and 49.
    for (int n : {11, 15, 49, 50, -5}) AnalyticsEvents::SetAnalyticsLevelEnd(t.world, n);
    EXPECT_EQ(Names(), (std::vector<std::string>{"Level_15_Complete", "Level_50_Complete"}));
}

// No call remembers that a mission was already logged, so repeats appear twice and in call order.
TEST_F(AnalyticsEventsTest, RestartingOrClearingAgainLogsAgain) {
    AnalyticsEvents::SetAnalytics(t.world, 3);
    AnalyticsEvents::SetAnalytics(t.world, 3);
    AnalyticsEvents::SetAnalyticsLevelEnd(t.world, 3);
    AnalyticsEvents::SetAnalyticsLevelEnd(t.world, 3);
    EXPECT_EQ(Names(), (std::vector<std::string>{"Start_Level_3", "Start_Level_3",
                                                 "Level_3_Complete", "Level_3_Complete"}));
}

struct CurrencyCase {
    const char* name;
    // Adds the amount to the total stored under key and returns the new total.
    int (*raise)(engine::World&, int);
    const char* key;
    std::string_view event;
};

// Adds the parameter through the interface alone, since the fixture already derives from
// ::testing::Test.
class CurrencyTest : public AnalyticsEventsTest,
                     public ::testing::WithParamInterface<CurrencyCase> {};

TEST_P(CurrencyTest, TheEventCarriesTheNewRunningTotal) {
    const CurrencyCase& c = GetParam();
    t.store->SetInt(c.key, 50);  // from earlier runs
    // The event holds the total, not the amount: 50 + 300 gives 350, then 650. Return value, store
    // and event must agree.
    EXPECT_EQ(c.raise(t.world, 300), 350);
    EXPECT_EQ(c.raise(t.world, 300), 650);
    EXPECT_EQ(t.store->GetInt(c.key), 650);
    const std::vector<kit::AnalyticsEvent> expected = {{std::string(c.event), "Cash", 350, 0},
                                                       {std::string(c.event), "Cash", 650, 0}};
    EXPECT_EQ(sink.Captured(), expected);
}

TEST_P(CurrencyTest, ATotalAtTheLimitStaysThereInsteadOfTurningNegative) {
    const CurrencyCase& c = GetParam();
    // Only 100 below the limit, so adding 300 would pass it by 200; the total must stop at INT_MAX
    // both in the return value and in the store.
    t.store->SetInt(c.key, INT_MAX - 100);
    EXPECT_EQ(c.raise(t.world, 300), INT_MAX);
    EXPECT_EQ(t.store->GetInt(c.key), INT_MAX);
}

INSTANTIATE_TEST_SUITE_P(
    Totals, CurrencyTest,
    ::testing::Values(CurrencyCase{"Earn", &AnalyticsEvents::EarnVirtualCurrency,
                                   "EarnVirtualCurrency",
                                   kit::AnalyticsSink::kEventEarnVirtualCurrency},
                      CurrencyCase{"Spend", &AnalyticsEvents::SpendVirtualCurrency,
                                   "SpendVirtualCurrency",
                                   kit::AnalyticsSink::kEventSpendVirtualCurrency}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AnalyticsEventsTest, TheSceneEventsHaveTheirNames) {
    AnalyticsEvents::LogEvent(t.world, AnalyticsEvents::CurrentSceneMainMenu);
    AnalyticsEvents::LogEvent(t.world, AnalyticsEvents::CurrentSceneGunSelection);
    EXPECT_EQ(Names(),
              (std::vector<std::string>{"Current_Scene_MainMenu", "Current_Scene_GunSelection"}));
}

}  // namespace

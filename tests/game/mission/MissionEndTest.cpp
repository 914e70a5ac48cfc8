// The mission end: the cleared sequence (unlocking, rewards, rating prompt,
// interstitial, analytics), the failed panel, the revive offer, the revive
// button with the rewarded-video answers, the health bar's low-health
// warning, the ally marker and the death fade.

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "MissionScene.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/Animator.h"
#include "game/GameTypes.h"
#include "game/ads/AdsManager.h"
#include "game/ads/AdsSettings.h"
#include "game/core/ProgressKeys.h"
#include "game/enemies/MissionHealthBar.h"
#include "game/mission/EnableAllyHealthBar.h"
#include "game/mission/MissionDeathFade.h"
#include "kits/services/AdNetworks.h"
#include "kits/services/AnalyticsSink.h"
#include "kits/services/PrimaryAdNetwork.h"
#include "kits/services/SecondaryAdNetwork.h"

namespace mission_test {
namespace {

using engine::ClickResult;
using engine::ui::Click;
using kit::AdFill;
using kit::AnalyticsEvent;

// The edge value for the tables: it shows which stored numbers stop at the int limit, which
// restart and which are left as they are.
constexpr int kIntMax = std::numeric_limits<int>::max();
// Logged by a cleared mission between its optional start and completion events. The reward test
// looks its event up by this name and the analytics tables expect it by the same one.
constexpr const char* kEarn = "earn_virtual_currency";

// Shared ground for the tests of a mission's end. StartAds comes before a mission is started, then
// Clear or TimeOut carries the mission through to its panel. Tests that need to stop earlier call
// StartRunning or Load themselves and step the world by hand.
class MissionEndTest : public MissionTest {
protected:
    void SetUp() override {
        MissionTest::SetUp();
        // Capturing starts before any mission does, so Events() holds the start event as well as
        // those of the end.
        kit::AnalyticsSink::Of(t.world).SetCapture(true);
    }

    // The ads facade as the splash creates it, with every identifier set and
    // both simulated networks filled as asked.
    void StartAds(AdFill primary, AdFill secondary) {
        // Identifiers and fills are written before the component is added at the end, so they are
        // in place however early the facade reads them. A test that wants other fills from the
        // start has to pass them here; a later SetFill shows up some frames on.
        AdsSettings& s = AdsSettings::Of(t.world);
        s.androidPrimaryAppId = "app";
        s.androidPrimaryBanner = "banner";
        s.androidPrimaryInterstitial = "interstitial";
        s.androidPrimaryRewarded = "rewarded";
        s.androidSecondaryId = "game";
        kit::AdNetworks& networks = kit::AdNetworks::Of(t.world);
        networks.primarySimulator()->SetFill(primary);
        networks.secondarySimulator()->SetFill(secondary);
        t.world.CreateGameObject("Ads").AddComponent<AdsManager>();
    }
    // Gives both networks the same answer, for tests where it does not matter which of them
    // serves.
    void StartAds(AdFill fill) { StartAds(fill, fill); }
    // The simulator counts what was really shown, which differs from what the facade asked for
    // when the fill is None.
    kit::PrimaryAdNetwork& Primary() { return *kit::AdNetworks::Of(t.world).primarySimulator(); }
    kit::SecondaryAdNetwork& Secondary() {
        return *kit::AdNetworks::Of(t.world).secondarySimulator();
    }

    // Runs mission `levelNo` until its last enemy falls and the end pause is over.
    void Clear(int levelNo, const SceneOptions& options = {}) {
        // Raising the flag stands in for the last enemy's fall. The end pause lasts three seconds,
        // so 3.1 is just past it. The ASSERT below leaves this helper alone: on failure the
        // calling test still goes on to its own checks.
        StartRunning(levelNo, options);
        G().LevelCleared = true;
        t.world.StepSeconds(3.1f);
        ASSERT_TRUE(Shown("Canvas/LevelClearedPanel"));
    }
    // Runs mission `levelNo` until its clock runs out and the end pause is over.
    void TimeOut(int levelNo = 1) {
        // The clock is left a sliver above zero, so the mission is still running when the
        // controller's own countdown uses it up. The loss then takes the normal path through the
        // end pause instead of being forced with LevelFailed().
        StartRunning(levelNo);
        gp->timeCount = 0.01f;
        t.world.StepSeconds(3.1f);
        ASSERT_TRUE(Shown("Canvas/LevelFailedPanel"));
    }

    // A key that was not written reads as 0, which the fresh-store checks rely on.
    int Stored(std::string_view key) { return t.store->GetInt(key); }
    // The list grows over all missions a test plays and is not cleared between them. What comes
    // back is a reference to the sink's own list, so copy it before changing entries.
    const std::vector<AnalyticsEvent>& Events() {
        return kit::AnalyticsSink::Of(t.world).Captured();
    }
    // Drops parameters, values and frames, for tests that care about which events came and in what
    // order.
    std::vector<std::string> EventNames() {
        std::vector<std::string> names;
        for (const auto& e : Events()) names.push_back(e.name);
        return names;
    }
    // Writes the field directly, without a hit or any damage handling. The health bar notices at
    // its next update, so step the world before checking the warning or the revive button.
    void SetHealthFraction(CharacterHealth& health, float fraction) {
        health.Health = fraction * health.MaxHealth;
    }
    // Needs a scene loaded with options.ally set; otherwise there is no ally body to look up.
    CharacterHealth& AllyHealth() { return Get<CharacterHealth>("Ally/Body"); }
};

// ---------------------------------------------------------------- unlocking

struct UnlockCase {
    const char* what;
    GameConstantsLocal::Zone zone;
    int levelNo;
    std::optional<int> stored;  // the zone's key before; nothing leaves it missing
    int expected;
};
// GoogleTest finds this overload through the namespace of its argument and prints the row's name
// on a failure, where it would otherwise dump the struct's bytes. It has to stay in the same
// namespace as the struct.
void PrintTo(const UnlockCase& c, std::ostream* os) {
    *os << c.what;
}

// WithParamInterface adds the table to a fixture that is already a test class. TestWithParam would
// bring in a second testing::Test base.
class UnlockTest : public MissionEndTest, public ::testing::WithParamInterface<UnlockCase> {};

// The stored number is the newest cleared mission. Clearing mission n raises it to n when it holds
// n - 1 and otherwise leaves it as it was.
TEST_P(UnlockTest, OnlyClearingTheNewestMissionUnlocksTheNext) {
    const UnlockCase& c = GetParam();
    const std::string_view key = c.zone == GameConstantsLocal::Zone::Zone2
                                     ? ProgressKeys::UnlockedLevelsZone2
                                     : ProgressKeys::UnlockedLevels;
    const std::string_view other = c.zone == GameConstantsLocal::Zone::Zone2
                                       ? ProgressKeys::UnlockedLevels
                                       : ProgressKeys::UnlockedLevelsZone2;
    G().SelectedZone = c.zone;
    // With no value given the key stays missing, which is not the same starting point as a stored
    // 0 even though both read alike.
    if (c.stored) t.store->SetInt(key, *c.stored);
    // The other zone gets exactly the value that this clear would raise. Had the controller picked
    // the wrong key, it would turn into levelNo and the last check would catch it.
    t.store->SetInt(other, c.levelNo - 1);
    Clear(c.levelNo);
    EXPECT_EQ(Stored(key), c.expected);
    EXPECT_EQ(Stored(other), c.levelNo - 1);  // the other zone's key is left alone
}

// Mission 7 with 6 stored gives 7, while mission 5 with 2 stored stays at 2, so no gap is jumped.
// Odd values are not repaired: -1 is not taken for 0, so mission 1 unlocks nothing there, and the
// largest int is kept.
INSTANTIATE_TEST_SUITE_P(
    Table, UnlockTest,
    ::testing::Values(
        UnlockCase{"FreshStoreMissionOne", GameConstantsLocal::Zone::Zone1, 1, std::nullopt, 1},
        UnlockCase{"NewestMission", GameConstantsLocal::Zone::Zone1, 7, 6, 7},
        UnlockCase{"NewestAgain", GameConstantsLocal::Zone::Zone1, 7, 7, 7},
        UnlockCase{"EarlierMission", GameConstantsLocal::Zone::Zone1, 3, 6, 6},
        UnlockCase{"MissionAheadOfTheUnlocked", GameConstantsLocal::Zone::Zone1, 5, 2, 2},
        UnlockCase{"ZoneTwoUsesItsOwnKey", GameConstantsLocal::Zone::Zone2, 4, 3, 4},
        UnlockCase{"NegativeUsedAsStored", GameConstantsLocal::Zone::Zone1, 1, -1, -1},
        UnlockCase{"HugeUsedAsStored", GameConstantsLocal::Zone::Zone1, 50, kIntMax, kIntMax}),
    [](const auto& info) { return std::string(info.param.what); });

// The second clear finds 2 where it would need 1, so it changes nothing. A plain increment would
// have reached 3.
TEST_F(MissionEndTest, ClearingTheNewestMissionTwiceUnlocksOnce) {
    t.store->SetInt(ProgressKeys::UnlockedLevels, 1);
    Clear(2);
    EXPECT_EQ(Stored(ProgressKeys::UnlockedLevels), 2);
    Clear(2);
    EXPECT_EQ(Stored(ProgressKeys::UnlockedLevels), 2);
}

// ---------------------------------------------------------------- rewards

struct RewardCase {
    const char* what;
    int levelNo;
    // Three separate balances: the cash in hand, the diamonds, and the running total of cash
    // earned that goes to analytics. Cash and earned total start from different numbers in the
    // rows, so a mix-up of the two shows.
    int cashBefore, diamondBefore, earnedBefore;
    const char* statement;
    int cashAfter, diamondAfter, earnedAfter;
    // Whether the cleared panel offers a following mission; the last one, 50, has none.
    bool nextShown;
};
void PrintTo(const RewardCase& c, std::ostream* os) {
    *os << c.what;
}

class RewardTest : public MissionEndTest, public ::testing::WithParamInterface<RewardCase> {};

// One clear has to agree in four places: the sentence on the panel, the stored balances, the earn
// event and the Next button.
TEST_P(RewardTest, PaysTheMissionsCashAndDiamondsAndSaysSo) {
    const RewardCase& c = GetParam();
    t.store->SetInt(ProgressKeys::CurrentCash, c.cashBefore);
    t.store->SetInt(ProgressKeys::Diamond, c.diamondBefore);
    t.store->SetInt(ProgressKeys::EarnVirtualCurrency, c.earnedBefore);
    Clear(c.levelNo);
    EXPECT_EQ(TextAt("Canvas/LevelClearedPanel/CashEarnStatement"), c.statement);
    EXPECT_EQ(Stored(ProgressKeys::CurrentCash), c.cashAfter);
    EXPECT_EQ(Stored(ProgressKeys::Diamond), c.diamondAfter);
    EXPECT_EQ(Stored(ProgressKeys::EarnVirtualCurrency), c.earnedAfter);
    ASSERT_FALSE(Events().empty());
    const AnalyticsEvent* earn = nullptr;
    // Keeps the last match, which is the one from this clear, since a single mission is played
    // here.
    for (const auto& e : Events())
        if (e.name == kEarn) earn = &e;
    // Stops the test here, because the lines below dereference the pointer.
    ASSERT_NE(earn, nullptr);
    EXPECT_EQ(earn->parameter, "Cash");
    // The event carries the running total after payment, not this mission's share: mission 3 pays
    // 500 on top of 700 and reports 1200.
    EXPECT_EQ(earn->value, c.earnedAfter);
    EXPECT_EQ(Shown("Canvas/LevelClearedPanel/Next"), c.nextShown);
}

// In the last row, 300 on top of kIntMax - 100 would overflow an int, as would 300 on top of
// kIntMax - 1 for the earned total. Both stop at kIntMax, while the sentence still names the full
// 300.
INSTANTIATE_TEST_SUITE_P(
    Table, RewardTest,
    ::testing::Values(RewardCase{"MissionOneFreshStore", 1, 0, 0, 0, "You Have earned 300 cash.",
                                 300, 0, 300, true},
                      RewardCase{"MissionThreeWithADiamond", 3, 1000, 5, 700,
                                 "You Have earned 500 cash and 1 Diamond.", 1500, 6, 1200, true},
                      RewardCase{"LastMission", 50, 40, 1, 300,
                                 "You Have earned 300 cash and 2 Diamond.", 340, 3, 600, false},
                      RewardCase{"BalancesNearTheLimitStayAtIt", 1, kIntMax - 100, 0, kIntMax - 1,
                                 "You Have earned 300 cash.", kIntMax, 0, kIntMax, true}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(MissionEndTest, TheClearedScreenStopsTheForestAndKeepsTimeRunning) {
    StartRunning(1);
    auto& forest = Get<engine::AudioSource>("Sounds/Forest");
    // Started by hand, so that isPaused() below speaks of a sound that was really playing.
    forest.Play();
    G().LevelCleared = true;
    // The two steps of 2.9 and 0.2 seconds sit on either side of the three-second end pause, which
    // pins its length as well as the order of payment and screen.
    t.world.StepSeconds(2.9f);
    EXPECT_EQ(TextAt("Canvas/LevelClearedPanel/CashEarnStatement"), "");
    EXPECT_EQ(Stored(ProgressKeys::CurrentCash), 0);  // nothing is paid before the screen
    t.world.StepSeconds(0.2f);
    EXPECT_TRUE(Shown("Canvas/LevelClearedPanel"));
    EXPECT_TRUE(forest.isPaused());
    EXPECT_TRUE(Get<engine::AudioSource>("Sounds/MissionComplete").isPlaying());
    EXPECT_FALSE(Get<kit::Crosshair>("Canvas/HUD/Crosshair").enabled());
    // Unlike the failed panel, which sets the scale to 0.
    EXPECT_FLOAT_EQ(t.world.time().timeScale, 1.0f);
    EXPECT_FALSE(Shown("Canvas/LevelFailedPanel"));
}

// ---------------------------------------------------------------- rating prompt

TEST_F(MissionEndTest, TheFifthClearedMissionAsksForARatingAndStartsCountingAgain) {
    // Mission 1 leaves the counter at 1 and mission 4 at 4, with no prompt so far. The fifth clear
    // resets it to 0 as it asks, so mission 6 counts from 1 again.
    for (int mission = 1; mission <= 4; ++mission) {
        Clear(mission);
        EXPECT_EQ(Stored(ProgressKeys::CheckRateUS), mission);
        EXPECT_FALSE(Shown("Canvas/RatePanel")) << mission;
    }
    Clear(5);
    EXPECT_TRUE(Shown("Canvas/RatePanel"));
    EXPECT_EQ(Stored(ProgressKeys::CheckRateUS), 0);
    Clear(6);
    EXPECT_FALSE(Shown("Canvas/RatePanel"));
    EXPECT_EQ(Stored(ProgressKeys::CheckRateUS), 1);
}

// A row sets the platform, the rated flag (clickRateUS, 1 once rated) and the counter, then names
// the counter and the prompt after a single clear.
struct RateCase {
    const char* what;
    engine::RuntimePlatform platform;
    int clickRateUS;
    int checkBefore;
    int checkAfter;
    bool prompt;
};
void PrintTo(const RateCase& c, std::ostream* os) {
    *os << c.what;
}

class RatePromptTest : public MissionEndTest, public ::testing::WithParamInterface<RateCase> {};

TEST_P(RatePromptTest, CountsClearedMissionsUntilThePlayerHasRated) {
    const RateCase& c = GetParam();
    // Set before the mission starts, so the whole run, including the cleared sequence, sees the
    // same platform.
    t.world.application.platform = c.platform;
    t.store->SetInt(ProgressKeys::ClickRateUS, c.clickRateUS);
    t.store->SetInt(ProgressKeys::CheckRateUS, c.checkBefore);
    Clear(1);
    EXPECT_EQ(Stored(ProgressKeys::CheckRateUS), c.checkAfter);
    EXPECT_EQ(Shown("Canvas/RatePanel"), c.prompt);
    // Showing the prompt does not count as rating: the flag is left alone here and changes when
    // the Rate button is clicked.
    EXPECT_EQ(Stored(ProgressKeys::ClickRateUS), c.clickRateUS);
}

using engine::RuntimePlatform;
// The counter goes up by one and, from five on, asks and returns to 0: 3 becomes 4 quietly, 4
// becomes 0 with the prompt. A negative count simply climbs, -3 to -2. The largest int asks and
// restarts instead of overflowing. A rated player or iOS leaves the counter untouched, even at 4.
INSTANTIATE_TEST_SUITE_P(
    Table, RatePromptTest,
    ::testing::Values(RateCase{"Counts", RuntimePlatform::Android, 0, 0, 1, false},
                      RateCase{"CountsInTheEditor", RuntimePlatform::Editor, 0, 2, 3, false},
                      RateCase{"FourthToFifth", RuntimePlatform::Android, 0, 3, 4, false},
                      RateCase{"FifthAsks", RuntimePlatform::Android, 0, 4, 0, true},
                      RateCase{"RatedNeverAsks", RuntimePlatform::Android, 1, 4, 4, false},
                      RateCase{"IosNeverCounts", RuntimePlatform::IOS, 0, 0, 0, false},
                      RateCase{"IosNeverAsks", RuntimePlatform::IOS, 0, 4, 4, false},
                      RateCase{"NegativeUsedAsStored", RuntimePlatform::Android, 0, -3, -2, false},
                      RateCase{"HugeAsks", RuntimePlatform::Android, 0, kIntMax, 0, true}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(MissionEndTest, RatingOpensTheStorePageFromItsSettingsAndStopsThePrompt) {
    // Starting from 4 makes the single clear that follows the fifth one.
    t.store->SetInt(ProgressKeys::CheckRateUS, 4);
    Clear(1);
    ASSERT_EQ(Click(t.world, "Canvas/RatePanel/Rate"), ClickResult::Clicked);
    EXPECT_FALSE(Shown("Canvas/RatePanel"));
    EXPECT_EQ(Stored(ProgressKeys::ClickRateUS), 1);
    // The address is the scene's storePagePrefix with its applicationIdentifier appended, and it
    // is opened exactly once.
    EXPECT_EQ(t.world.application.openedAddresses(),
              std::vector<std::string>{"market://details?id=org.example.longshot"});
    EXPECT_TRUE(Get<engine::AudioSource>("Sounds/Click").isPlaying());
    // Rated: later clears neither count nor ask.
    t.store->SetInt(ProgressKeys::CheckRateUS, 4);
    // With the counter at 4 this clear would ask if the rated flag were not set, so the hidden
    // panel really comes from the flag.
    Clear(2);
    EXPECT_FALSE(Shown("Canvas/RatePanel"));
    EXPECT_EQ(Stored(ProgressKeys::CheckRateUS), 4);
}

TEST_F(MissionEndTest, LaterClosesThePromptWithoutRating) {
    t.store->SetInt(ProgressKeys::CheckRateUS, 4);
    Clear(1);
    // Cross leaves the rated flag at 0, so the player will be asked again. The counter already
    // went back to 0 when the prompt opened, which puts the next one five clears away.
    ASSERT_EQ(Click(t.world, "Canvas/RatePanel/Cross"), ClickResult::Clicked);
    EXPECT_FALSE(Shown("Canvas/RatePanel"));
    EXPECT_EQ(Stored(ProgressKeys::ClickRateUS), 0);
    EXPECT_TRUE(t.world.application.openedAddresses().empty());
}

// Rows blank one or both halves of the store address; either half missing is enough to keep the
// page shut.
struct StoreSettingCase {
    const char* what;
    const char* prefix;
    const char* identifier;
};
void PrintTo(const StoreSettingCase& c, std::ostream* os) {
    *os << c.what;
}

class StoreSettingTest : public MissionEndTest,
                         public ::testing::WithParamInterface<StoreSettingCase> {};

TEST_P(StoreSettingTest, WithoutTheStorePageSettingsRatingOpensNothingAndSaysWhy) {
    const StoreSettingCase& c = GetParam();
    SceneOptions options;
    options.storePagePrefix = c.prefix;
    options.applicationIdentifier = c.identifier;
    // The rating button does not need a finished mission, so the scene is only loaded and the
    // panel is switched on by hand.
    Load(1, options);
    t.world.Step();
    gp->ratePanel->SetActive(true);
    ASSERT_EQ(Click(t.world, "Canvas/RatePanel/Rate"), ClickResult::Clicked);
    EXPECT_TRUE(t.world.application.openedAddresses().empty());
    // Counted rather than merely found, so that a message repeated for one click fails too.
    EXPECT_EQ(t.world.log.Count("The store page is not set (storePagePrefix and "
                                "applicationIdentifier of GamePlay); the rating page is not "
                                "opened."),
              1);
    // The panel closes even though no page opened, so the player is not left stuck behind it.
    EXPECT_FALSE(Shown("Canvas/RatePanel"));
}

INSTANTIATE_TEST_SUITE_P(Table, StoreSettingTest,
                         ::testing::Values(StoreSettingCase{"NoPrefix", "", "org.example.longshot"},
                                           StoreSettingCase{"NoIdentifier",
                                                            "market://details?id=", ""},
                                           StoreSettingCase{"Neither", "", ""}),
                         [](const auto& info) { return std::string(info.param.what); });

// ---------------------------------------------------------------- interstitials

TEST_F(MissionEndTest, EveryMissionEndAsksForOneInterstitialAlternatingNetworks) {
    // Both networks have something to show, so whose turn it is decides the outcome, not who
    // happens to be filled.
    StartAds(AdFill::Ready);
    Clear(1);
    EXPECT_EQ(Primary().interstitialsShown(), 1);
    // The secondary network counts by placement: "video" is its interstitial and "rewardedVideo"
    // the one that pays a revive.
    EXPECT_EQ(Secondary().ShowsOf("video"), 0);
    t.world.Step(3);
    // A lost mission takes its turn in the same alternation as a cleared one, so the second end
    // goes to the secondary network and the primary count stays at 1.
    TimeOut(2);
    EXPECT_EQ(Primary().interstitialsShown(), 1);
    EXPECT_EQ(Secondary().ShowsOf("video"), 1);
    EXPECT_TRUE(Get<engine::AudioSource>("Sounds/MissionFailed").isPlaying());
}

// ---------------------------------------------------------------- analytics

struct AnalyticsCase {
    const char* what;
    int levelNo;
    std::vector<std::string> events;  // logged from mission start to the cleared screen
};
void PrintTo(const AnalyticsCase& c, std::ostream* os) {
    *os << c.what;
}

class AnalyticsTest : public MissionEndTest, public ::testing::WithParamInterface<AnalyticsCase> {};

// The earn event is logged for milestone and ordinary missions alike. A milestone adds one event
// before it, at the start of the mission, and one after it.
TEST_P(AnalyticsTest, MilestoneMissionsReportStartAndCompletionAroundTheEarnEvent) {
    const AnalyticsCase& c = GetParam();
    Clear(c.levelNo);
    // Compares the whole list, so an extra, missing or reordered event fails as well.
    EXPECT_EQ(EventNames(), c.events);
}

// Missions 11 and 49 are ordinary ones near milestones, which shows that the rule goes by the
// exact number and not by a range.
INSTANTIATE_TEST_SUITE_P(
    Table, AnalyticsTest,
    ::testing::Values(
        AnalyticsCase{"MissionOne", 1, {"Start_Level_1", kEarn, "Level_1_Complete"}},
        AnalyticsCase{"MissionEleven", 11, {kEarn}},
        AnalyticsCase{"MissionFifteen", 15, {"Start_Level_15", kEarn, "Level_15_Complete"}},
        AnalyticsCase{"MissionFortyNine", 49, {kEarn}},
        AnalyticsCase{"MissionFifty", 50, {"Start_Level_50", kEarn, "Level_50_Complete"}}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(MissionEndTest, AMilestoneClearedTwiceReportsTwiceWithAGrowingTotal) {
    Clear(5);
    Clear(5);
    // Mission 5 pays 1000 each time. The second report says 2000 because the stored total carries
    // over from the first clear, and the milestone events are repeated without regard to the
    // earlier ones.
    const std::vector<AnalyticsEvent> expected = {{"Start_Level_5", "", std::nullopt, 0},
                                                  {kEarn, "Cash", 1000, 0},
                                                  {"Level_5_Complete", "", std::nullopt, 0},
                                                  {"Start_Level_5", "", std::nullopt, 0},
                                                  {kEarn, "Cash", 2000, 0},
                                                  {"Level_5_Complete", "", std::nullopt, 0}};
    std::vector<AnalyticsEvent> got = Events();
    // The frame number depends on how the world was stepped, so it is levelled on the copy before
    // the lists are compared.
    for (auto& e : got) e.frame = 0;
    EXPECT_EQ(got, expected);
}

TEST_F(MissionEndTest, FailingAndRevivingReportNothing) {
    StartAds(AdFill::Ready);
    TimeOut(2);
    ASSERT_EQ(Click(t.world, "Canvas/LevelFailedPanel/SecondChance"), ClickResult::Clicked);
    ASSERT_EQ(Click(t.world, "Canvas/RevivePanel/Revive"), ClickResult::Clicked);
    // Leaves the rewarded video time to play out and pay, so an event logged on the reward would
    // be in the list by now.
    t.world.Step(20);
    // Mission 2 is a milestone, so its start is reported; the lost end, the second chance and the
    // revive add nothing.
    EXPECT_EQ(EventNames(), std::vector<std::string>{"Start_Level_2"});
}

// ---------------------------------------------------------------- failed panel and revive offer

TEST_F(MissionEndTest, TheFailedPanelFreezesTimeStopsTheForestAndClosesTheReviveOffer) {
    StartRunning(1);
    auto& forest = Get<engine::AudioSource>("Sounds/Forest");
    forest.Play();
    // Called directly, this opens the revive offer and does not go through the end pause, so the
    // mission still counts as running.
    gp->LevelFailed();
    ASSERT_TRUE(Shown("Canvas/RevivePanel"));
    gp->ShowFailedPanel();
    EXPECT_FALSE(Shown("Canvas/RevivePanel"));
    EXPECT_TRUE(Shown("Canvas/LevelFailedPanel"));
    // Compare the cleared screen, which leaves the scale at 1.
    EXPECT_FLOAT_EQ(t.world.time().timeScale, 0.0f);
    EXPECT_TRUE(forest.isPaused());
    EXPECT_TRUE(Get<engine::AudioSource>("Sounds/MissionFailed").isPlaying());
    EXPECT_FALSE(gp->isEnd);  // the panel alone does not end a running mission
}

struct OfferCase {
    const char* what;
    float timeLeft;  // seconds on the clock when the offer opens
    bool timeAnim;   // which animation the offer shows
    bool revive;     // the scene's flag
    bool failsWhenTheAnimationEnds;
};
void PrintTo(const OfferCase& c, std::ostream* os) {
    *os << c.what;
}

// Covers the offer on its own, with no ads facade and no click, so what happens is decided by the
// clock, the revive flag and the end of the animation.
class ReviveOfferTest : public MissionEndTest, public ::testing::WithParamInterface<OfferCase> {};

TEST_P(ReviveOfferTest, TheOfferAnimatesWhilePausedAndFailsOnlyWhenTimeIsUp) {
    const OfferCase& c = GetParam();
    StartRunning(1);
    // Clock and flag are set before the offer opens, because the offer picks its animation from
    // the time left at that moment.
    gp->timeCount = c.timeLeft;
    gp->revive = c.revive;
    gp->LevelFailed();
    EXPECT_TRUE(Shown("Canvas/RevivePanel"));
    EXPECT_EQ(Shown("Canvas/RevivePanel/TimeAnim"), c.timeAnim);
    // The two animations exclude each other: TimeAnim when the clock is at zero or below, LifeAnim
    // when there is time left.
    EXPECT_EQ(Shown("Canvas/RevivePanel/LifeAnim"), !c.timeAnim);
    EXPECT_EQ(TextAt("Canvas/HUD/ReviveStatement"), "Watch video to Revive for free.");
    EXPECT_FLOAT_EQ(t.world.time().timeScale, 0.0f);
    // The panel's animation plays on real time: 2 s, though the game is frozen.
    t.world.StepSeconds(1.9f);
    EXPECT_FALSE(Shown("Canvas/LevelFailedPanel"));
    // The steps of 1.9 and 0.2 seconds sit on either side of the two-second animation. A step in
    // the frozen game still advances real time, which is what the animation follows.
    t.world.StepSeconds(0.2f);
    EXPECT_EQ(Shown("Canvas/LevelFailedPanel"), c.failsWhenTheAnimationEnds);
    // The offer and the failed panel trade places: either the offer gives way to the panel or it
    // stays open by itself.
    EXPECT_EQ(Shown("Canvas/RevivePanel"), !c.failsWhenTheAnimationEnds);
}

// The end of the animation fails the mission when the clock is at or below zero and no revive is
// held. Thirty seconds left keeps the offer open, and so does a held revive at zero.
INSTANTIATE_TEST_SUITE_P(Table, ReviveOfferTest,
                         ::testing::Values(OfferCase{"TimeUp", 0.0f, true, false, true},
                                           OfferCase{"TimeOverdrawn", -0.5f, true, false, true},
                                           OfferCase{"TimeLeft", 30.0f, false, false, false},
                                           OfferCase{"TimeUpButTheSceneHoldsARevive", 0.0f, true,
                                                     true, false}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_F(MissionEndTest, RevivingAfterTheClockRanOutRefillsHealthButTheMissionStaysLost) {
    StartAds(AdFill::Ready);
    TimeOut(1);
    // Half health makes the refill visible; a player at full health would pass the check below
    // without any reward.
    SetHealthFraction(PlayerHealth(), 0.5f);
    ASSERT_EQ(Click(t.world, "Canvas/LevelFailedPanel/SecondChance"), ClickResult::Clicked);
    ASSERT_EQ(Click(t.world, "Canvas/RevivePanel/Revive"), ClickResult::Clicked);
    // Set while a revive request waits for its answer. With a video ready, the answer comes some
    // frames later.
    EXPECT_TRUE(gp->videoCheck);
    t.world.Step(10);
    EXPECT_FLOAT_EQ(PlayerHealth().Health, PlayerHealth().MaxHealth);
    EXPECT_EQ(Primary().rewardedVideosShown(), 1);
    // The reward uses the flag up, so the end of the animation finds no time and no held revive
    // and fails the mission again.
    EXPECT_FALSE(gp->revive);
    // The offer's animation still ends with no time left: failed again.
    t.world.StepSeconds(2.0f);
    EXPECT_TRUE(Shown("Canvas/LevelFailedPanel"));
    EXPECT_FALSE(Shown("Canvas/RevivePanel"));
    EXPECT_FLOAT_EQ(t.world.time().timeScale, 0.0f);
    EXPECT_TRUE(gp->isEnd);
}

// The second chance as the failed panel offers it: the revive offer opens over
// the standing failed panel and, however it ends, leaves that panel holding the
// game still, without running it a second time.
struct SecondChanceCase {
    const char* what;
    AdFill fill;
    bool timeUp;   // lost on the clock, else with time left (the player killed)
    bool decline;  // the offer's other button: straight to the failed panel
    bool paid;     // the revive video plays to the end
};
void PrintTo(const SecondChanceCase& c, std::ostream* os) {
    *os << c.what;
}

class SecondChanceTest : public MissionEndTest,
                         public ::testing::WithParamInterface<SecondChanceCase> {};

TEST_P(SecondChanceTest, TheOfferClosesOverTheFailedPanelAndTheEndKeepsItsOneInterstitial) {
    const SecondChanceCase& c = GetParam();
    StartAds(c.fill);
    StartRunning(1);
    // Lowered so that full health later on can come from nothing but a paid video.
    SetHealthFraction(PlayerHealth(), 0.5f);
    if (c.timeUp)
        gp->timeCount = 0.01f;
    else
        G().PlayerKilled = true;
    t.world.StepSeconds(3.1f);
    ASSERT_TRUE(Shown("Canvas/LevelFailedPanel"));
    // The counter moves when an interstitial is asked for, even if the network has none to show;
    // the rows with AdFill::None expect 1 here too.
    ASSERT_EQ(AdsManager::instance(t.world)->counter, 1)
        << "the end asked for the primary interstitial";
    auto& failedSound = Get<engine::AudioSource>("Sounds/MissionFailed");
    // Silenced by hand after its first run. If the failed panel ran again, it would start the
    // sound once more, and the check near the end would hear it.
    failedSound.Stop();

    ASSERT_EQ(Click(t.world, "Canvas/LevelFailedPanel/SecondChance"), ClickResult::Clicked);
    ASSERT_TRUE(Shown("Canvas/RevivePanel"));
    if (c.decline)
        gp->ShowFailedPanel();
    else
        ASSERT_EQ(Click(t.world, "Canvas/RevivePanel/Revive"), ClickResult::Clicked);
    t.world.Step(10);
    // A paid revive closes the offer at once; the game stays still under the
    // failed panel rather than running beneath the offer.
    EXPECT_EQ(Shown("Canvas/RevivePanel"), !c.paid && !c.decline);
    EXPECT_FLOAT_EQ(t.world.time().timeScale, 0.0f);
    EXPECT_EQ(PlayerHealth().Health == PlayerHealth().MaxHealth, c.paid);

    // Past the offer's animation, whatever it decides.
    t.world.StepSeconds(2.5f);
    // With time left, the end of the animation does not close the offer, so the player has to.
    // With the time up, the animation has already done it.
    if (!c.timeUp && !c.paid && !c.decline) gp->ShowFailedPanel();  // the player gives up
    EXPECT_FALSE(Shown("Canvas/RevivePanel"));
    EXPECT_TRUE(Shown("Canvas/LevelFailedPanel"));
    EXPECT_FLOAT_EQ(t.world.time().timeScale, 0.0f);
    EXPECT_TRUE(gp->isEnd);
    EXPECT_FALSE(failedSound.isPlaying()) << "the failed panel ran a second time";
    // Still 1 after the offer closed: a second request would have turned the counter back to 0 and
    // given the secondary network's turn away.
    EXPECT_EQ(AdsManager::instance(t.world)->counter, 1)
        << "a second interstitial for the same end";

    // The next mission end is the secondary network's turn.
    const int secondaryBefore = Secondary().ShowsOf("video");
    TimeOut(2);
    // The turn passes on even when nothing could be shown, so the counter returns to 0 in the rows
    // without a fill as well.
    EXPECT_EQ(AdsManager::instance(t.world)->counter, 0);
    EXPECT_EQ(Secondary().ShowsOf("video") - secondaryBefore, c.fill == AdFill::Ready ? 1 : 0);
}

// A row is paid when a video is there and the player asks for it. TimeLeftDeclined has one ready
// but refuses the offer, so it stays unpaid.
INSTANTIATE_TEST_SUITE_P(
    Table, SecondChanceTest,
    ::testing::Values(SecondChanceCase{"TimeUpWithAVideo", AdFill::Ready, true, false, true},
                      SecondChanceCase{"TimeUpWithoutAVideo", AdFill::None, true, false, false},
                      SecondChanceCase{"TimeLeftWithAVideo", AdFill::Ready, false, false, true},
                      SecondChanceCase{"TimeLeftWithoutAVideo", AdFill::None, false, false, false},
                      SecondChanceCase{"TimeLeftDeclined", AdFill::Ready, false, true, false}),
    [](const auto& info) { return std::string(info.param.what); });

// ---------------------------------------------------------------- low-health warning

TEST_F(MissionEndTest, FallingLowWithAVideoReadyOffersTheReviveAndRecoveringTakesItAway) {
    // The button needs two things, low health and a loaded video, so the fill is Ready here.
    StartAds(AdFill::Ready);
    StartRunning(1);
    t.world.Step(3);  // the rewarded video loads
    auto& heartbeat = Get<engine::AudioSource>("Canvas/HUD/PlayerHealth/Fill");
    auto& warning = Get<engine::Animator>("Canvas/HUD/PlayerHealth");

    // 0.4 is above the 0.35 line: the bar follows the new value, but neither the heartbeat nor the
    // button starts.
    SetHealthFraction(PlayerHealth(), 0.4f);
    t.world.Step();
    EXPECT_FLOAT_EQ(Get<engine::Image>("Canvas/HUD/PlayerHealth/Fill").fillAmount(), 0.4f);
    EXPECT_FALSE(Shown("Canvas/HUD/Revive"));
    EXPECT_FALSE(heartbeat.isPlaying());

    SetHealthFraction(PlayerHealth(), 0.3f);
    t.world.Step();
    EXPECT_TRUE(Shown("Canvas/HUD/Revive"));
    EXPECT_TRUE(heartbeat.isPlaying());
    EXPECT_TRUE(warning.enabled());

    // Just above the line is enough to end the warning; there is no extra margin to climb out of
    // it.
    SetHealthFraction(PlayerHealth(), 0.36f);
    t.world.Step();
    EXPECT_FALSE(Shown("Canvas/HUD/Revive"));
    EXPECT_FALSE(heartbeat.isPlaying());
    EXPECT_FALSE(warning.enabled());
}

// Health in whole percent of a maximum of whole points, so the bar's
// fraction is the nearest float to the percentage, as the line is.
struct LowLineCase {
    const char* what;
    float percent;
    bool low;
};
void PrintTo(const LowLineCase& c, std::ostream* os) {
    *os << c.what;
}

class LowHealthLineTest : public MissionEndTest,
                          public ::testing::WithParamInterface<LowLineCase> {};

TEST_P(LowHealthLineTest, ThirtyFivePercentIsLowAndAnythingAboveIsNot) {
    const LowLineCase& c = GetParam();
    StartAds(AdFill::Ready);
    StartRunning(1);
    t.world.Step(3);
    const float max = PlayerHealth().MaxHealth;
    // The fractions below count on a whole maximum, so a changed scene value should stop the test
    // here instead of failing a row for a rounding reason.
    ASSERT_EQ(max, std::floor(max));
    auto& heartbeat = Get<engine::AudioSource>("Canvas/HUD/PlayerHealth/Fill");
    ASSERT_FALSE(heartbeat.isPlaying());

    // Multiplying first keeps the product a whole number, so the division is where rounding can
    // enter. Starting from 0.35f would bring that constant's own rounding into the product, and
    // the row exactly on the line could tip either way.
    PlayerHealth().Health = max * c.percent / 100.0f;
    t.world.Step();
    EXPECT_EQ(heartbeat.isPlaying(), c.low);
    EXPECT_EQ(Get<engine::Animator>("Canvas/HUD/PlayerHealth").enabled(), c.low);
    EXPECT_EQ(Shown("Canvas/HUD/Revive"), c.low);

    // From low, the same line decides the way back.
    PlayerHealth().Health = max / 10.0f;
    t.world.Step();
    ASSERT_TRUE(heartbeat.isPlaying());
    PlayerHealth().Health = max * c.percent / 100.0f;
    t.world.Step();
    EXPECT_EQ(heartbeat.isPlaying(), c.low) << "coming back up";
    EXPECT_EQ(Shown("Canvas/HUD/Revive"), c.low) << "coming back up";
}

// One percent to either side of the line and the line itself, which counts as low.
INSTANTIATE_TEST_SUITE_P(Table, LowHealthLineTest,
                         ::testing::Values(LowLineCase{"ThirtyFour", 34.0f, true},
                                           LowLineCase{"ThirtyFive", 35.0f, true},
                                           LowLineCase{"ThirtySix", 36.0f, false}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_F(MissionEndTest, WithoutAVideoTheButtonStaysHiddenForTheWholeFall) {
    StartAds(AdFill::None);
    StartRunning(1);
    t.world.Step(3);
    // Starts above the line, so the next change is a real fall across it; that crossing is when
    // the bar asks whether a video is ready.
    SetHealthFraction(PlayerHealth(), 0.4f);
    t.world.Step();
    SetHealthFraction(PlayerHealth(), 0.3f);
    t.world.Step();
    EXPECT_FALSE(Shown("Canvas/HUD/Revive"));
    // The heartbeat depends on health alone and sounds even though there is no button to offer.
    EXPECT_TRUE(Get<engine::AudioSource>("Canvas/HUD/PlayerHealth/Fill").isPlaying());

    // A video that turns up while health stays low does not bring the button.
    kit::AdNetworks::Of(t.world).SetFill(AdFill::Ready);
    t.world.Step(10);
    // Makes sure a video has really arrived. Otherwise the button would stay hidden for lack of
    // one, and the check below would prove nothing.
    ASSERT_TRUE(AdsManager::instance(t.world)->CheckRewardedVideoAvailability());
    SetHealthFraction(PlayerHealth(), 0.2f);
    t.world.Step(10);
    EXPECT_FALSE(Shown("Canvas/HUD/Revive"));

    // The next fall asks again.
    SetHealthFraction(PlayerHealth(), 0.6f);
    // Rising above the line ends the old fall, so dropping to 0.3 is a new crossing. This time the
    // bar finds a video and brings the button.
    t.world.Step();
    SetHealthFraction(PlayerHealth(), 0.3f);
    t.world.Step();
    EXPECT_TRUE(Shown("Canvas/HUD/Revive"));
}

// ---------------------------------------------------------------- revive button

struct RefillCase {
    const char* what;
    bool ally;
};
void PrintTo(const RefillCase& c, std::ostream* os) {
    *os << c.what;
}

// The same reward goes to a different body depending on whether the scene has an ally.
class ReviveRefillTest : public MissionEndTest, public ::testing::WithParamInterface<RefillCase> {};

TEST_P(ReviveRefillTest, TheRewardRefillsTheAllyInAnAllyMissionElseThePlayer) {
    const RefillCase& c = GetParam();
    StartAds(AdFill::Ready);
    SceneOptions options;
    options.ally = c.ally;
    // Both rows play mission 3, so the ally in the scene makes the difference and not the mission
    // number.
    StartRunning(3, options);
    t.world.Step(3);
    SetHealthFraction(PlayerHealth(), 0.3f);
    // In the ally row both are hurt, so the checks can tell that the ally was refilled and that
    // the player kept 0.3.
    if (c.ally) SetHealthFraction(AllyHealth(), 0.25f);
    t.world.Step();
    const char* button = c.ally ? "Canvas/HUD/AllyRevive" : "Canvas/HUD/Revive";
    ASSERT_EQ(Click(t.world, button), ClickResult::Clicked);
    t.world.Step(10);
    EXPECT_EQ(Primary().rewardedVideosShown(), 1);
    if (c.ally) {
        EXPECT_FLOAT_EQ(AllyHealth().Health, AllyHealth().MaxHealth);
        EXPECT_FLOAT_EQ(PlayerHealth().Health, 0.3f * PlayerHealth().MaxHealth);
    } else {
        EXPECT_FLOAT_EQ(PlayerHealth().Health, PlayerHealth().MaxHealth);
    }
    // The game runs at normal speed again once the video has paid.
    EXPECT_FLOAT_EQ(t.world.time().timeScale, 1.0f);
    EXPECT_FALSE(gp->isEnd);      // the mission goes on
    EXPECT_FALSE(Shown(button));  // back above the line, the bar takes its button away
}

INSTANTIATE_TEST_SUITE_P(Table, ReviveRefillTest,
                         ::testing::Values(RefillCase{"Player", false}, RefillCase{"Ally", true}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_F(MissionEndTest, ASecondaryVideoServesWhenThePrimaryHasNoneAndItsFinishPays) {
    // The primary network has nothing, so the facade has to turn to the secondary one for this
    // request.
    StartAds(AdFill::None, AdFill::Ready);
    StartRunning(1);
    t.world.Step(3);
    SetHealthFraction(PlayerHealth(), 0.3f);
    t.world.Step();
    ASSERT_EQ(Click(t.world, "Canvas/HUD/Revive"), ClickResult::Clicked);
    t.world.Step(10);
    EXPECT_EQ(Secondary().ShowsOf("rewardedVideo"), 1);
    EXPECT_FLOAT_EQ(PlayerHealth().Health, PlayerHealth().MaxHealth);
    // The notice for a missing video does not appear, because one of the two networks could serve.
    EXPECT_FALSE(Shown("Canvas/HUD/ReviveStatement"));
}

TEST_F(MissionEndTest, ASkippedVideoLosesTheMissionWhileTheClockStillRuns) {
    // Here too the primary has nothing; the secondary does play a video, but it is reported as
    // skipped instead of finished.
    StartAds(AdFill::None, AdFill::Skip);
    StartRunning(1);
    t.world.Step(3);
    SetHealthFraction(PlayerHealth(), 0.3f);
    t.world.Step();
    ASSERT_EQ(Click(t.world, "Canvas/HUD/Revive"), ClickResult::Clicked);
    t.world.Step(10);
    EXPECT_TRUE(Shown("Canvas/LevelFailedPanel"));
    EXPECT_FLOAT_EQ(t.world.time().timeScale, 0.0f);
    // Time was left, so the loss comes from the skipped video and not from the clock.
    EXPECT_GT(gp->timeCount, 0.0f);
    // A skipped video pays nothing: health stays where it was before the click.
    EXPECT_FLOAT_EQ(PlayerHealth().Health, 0.3f * PlayerHealth().MaxHealth);
}

struct NoVideoCase {
    const char* what;
    bool ally;
    const char* button;  // the one hidden
    const char* other;   // left as it was
};
void PrintTo(const NoVideoCase& c, std::ostream* os) {
    *os << c.what;
}

class NoVideoTest : public MissionEndTest, public ::testing::WithParamInterface<NoVideoCase> {};

TEST_P(NoVideoTest, NoVideoTellsThePlayerForFiveSecondsAndHidesTheButton) {
    const NoVideoCase& c = GetParam();
    StartAds(AdFill::None);
    SceneOptions options;
    options.ally = c.ally;
    StartRunning(3, options);
    t.world.Step(3);
    // Without a video the bar would keep its button hidden, so both are switched on by hand. The
    // click can then show which one the answer hides.
    Get(c.button).SetActive(true);
    Get(c.other).SetActive(true);
    // Set beforehand, so that the check after the click shows the answer clearing it.
    gp->revive = true;
    ASSERT_EQ(Click(t.world, c.button), ClickResult::Clicked);
    EXPECT_FALSE(gp->videoCheck);  // answered at once
    EXPECT_FALSE(gp->revive);
    EXPECT_TRUE(Shown("Canvas/HUD/ReviveStatement"));
    EXPECT_EQ(TextAt("Canvas/HUD/ReviveStatement"), "No video right now.");
    EXPECT_FALSE(Shown(c.button));
    EXPECT_TRUE(Shown(c.other));
    // The facade keeps answering every frame while no video is ready; only
    // the first answer counts, so a button shown again stays shown.
    Get(c.button).SetActive(true);
    // If each repeated answer were acted on, one of these frames would hide the button again.
    t.world.Step(5);
    EXPECT_TRUE(Shown(c.button));
    // Together with the five frames before it, this is still short of five seconds. The further
    // 0.2 seconds bring the steps to five and the frames push the total past it.
    t.world.StepSeconds(4.8f);
    EXPECT_TRUE(Shown("Canvas/HUD/ReviveStatement"));
    t.world.StepSeconds(0.2f);
    EXPECT_FALSE(Shown("Canvas/HUD/ReviveStatement"));
    EXPECT_TRUE(Shown(c.other));
}

INSTANTIATE_TEST_SUITE_P(
    Table, NoVideoTest,
    ::testing::Values(NoVideoCase{"Player", false, "Canvas/HUD/Revive", "Canvas/HUD/AllyRevive"},
                      NoVideoCase{"Ally", true, "Canvas/HUD/AllyRevive", "Canvas/HUD/Revive"}),
    [](const auto& info) { return std::string(info.param.what); });

// An answer of "not available" reaches the player but does not withdraw the request: the facade
// goes on looking, and a video that loads later is played and paid.
TEST_F(MissionEndTest, ASecondaryVideoReadyAfterTheNotAvailableAnswerStillPays) {
    StartAds(AdFill::None);
    StartRunning(1);
    t.world.Step(3);
    SetHealthFraction(PlayerHealth(), 0.3f);
    // The bar does not bring the button without a video, so it is shown by hand to make the click
    // possible.
    Get("Canvas/HUD/Revive").SetActive(true);
    ASSERT_EQ(Click(t.world, "Canvas/HUD/Revive"), ClickResult::Clicked);
    EXPECT_TRUE(Shown("Canvas/HUD/ReviveStatement"));
    t.world.Step(30);
    // The primary stays empty, so the show counted below can only be the secondary's.
    Secondary().SetFill(AdFill::Ready);
    t.world.Step(10);
    EXPECT_EQ(Secondary().ShowsOf("rewardedVideo"), 1);
    EXPECT_FLOAT_EQ(PlayerHealth().Health, PlayerHealth().MaxHealth);
}

TEST_F(MissionEndTest, NotAvailableWithoutARequestIsIgnored) {
    StartAds(AdFill::None);
    StartRunning(1);
    t.world.Step(3);
    Get("Canvas/HUD/Revive").SetActive(true);
    // The flag and the button are set up as things the answer would undo if it were taken.
    gp->revive = true;
    // Sent by the facade without a click before it, so no request is waiting. The controller has
    // to drop it and leave flag, button and notice as they are.
    AdsManager::instance(t.world)->RewardedVideoNotAvailable();
    EXPECT_TRUE(gp->revive);
    EXPECT_TRUE(Shown("Canvas/HUD/Revive"));
    EXPECT_FALSE(Shown("Canvas/HUD/ReviveStatement"));
}

TEST_F(MissionEndTest, WithoutAnAdsFacadeTheReviveVideoIsNotAvailable) {
    // StartAds is left out on purpose, so no facade exists. The click must still get an answer at
    // once: the button goes, the notice shows and the log says why.
    StartRunning(1);
    Get("Canvas/HUD/Revive").SetActive(true);
    ASSERT_EQ(Click(t.world, "Canvas/HUD/Revive"), ClickResult::Clicked);
    EXPECT_FALSE(Shown("Canvas/HUD/Revive"));
    EXPECT_TRUE(Shown("Canvas/HUD/ReviveStatement"));
    EXPECT_TRUE(t.world.log.Contains("There is no ads facade; the revive video is not available."));
}

// ---------------------------------------------------------------- ally marker

TEST_F(MissionEndTest, TheAllyMarkerHandsTheAllysHealthToTheController) {
    SceneOptions options;
    options.ally = true;
    // Loaded but not stepped yet, so the checks up to the first Step() see what the marker does as
    // it is switched on, before any frame has run.
    Load(3, options);
    // Shown as soon as the marker is switched on.
    EXPECT_TRUE(Shown("Canvas/HUD/AllyHealth"));
    EXPECT_TRUE(Shown("Canvas/HUD/Zoom"));
    EXPECT_FALSE(gp->isSniperMission);
    t.world.Step();
    // The handover waits for the first frame; right after loading the flag was still false.
    EXPECT_TRUE(gp->isSniperMission);
    // Compared as pointers: the controller must hold the scene's own ally components, not others
    // with equal values.
    EXPECT_EQ(gp->allyCharacterHealth.get(), &AllyHealth());
    EXPECT_EQ(gp->allyHealthBar.get(), &Get<MissionHealthBar>("Ally/Body"));
    EXPECT_FALSE(Shown("Canvas/HUD/PlayerHealth"));
    EXPECT_EQ(Get<EnableAllyHealthBar>("Ally/Body").GP.get(), gp);
}

TEST_F(MissionEndTest, WithoutAnAllyThePlayersHealthStaysOnShow) {
    // The same mission as above without its ally: the marker in the scene sets the flag, not the
    // mission number.
    Load(3);
    t.world.Step();
    EXPECT_FALSE(gp->isSniperMission);
    EXPECT_TRUE(Shown("Canvas/HUD/PlayerHealth"));
    EXPECT_FALSE(Shown("Canvas/HUD/AllyHealth"));
}

// ---------------------------------------------------------------- death fade

TEST_F(MissionEndTest, ADeathTheMissionHasNotSeenEndsItAtFullFadeWithoutThePause) {
    StartRunning(1);
    auto& fade = Get<MissionDeathFade>("DeathFade");
    // Started without raising PlayerKilled, so the controller knows nothing of the death until the
    // fade reports it.
    fade.StartFade();  // the first-person player's death
    EXPECT_TRUE(Shown("Canvas/Fade"));
    t.world.StepSeconds(0.5f);
    EXPECT_FALSE(gp->isEnd);
    // Half a second into a one-second fade gives an alpha of about 0.5. The tolerance allows for
    // steps that do not land exactly on the half.
    EXPECT_NEAR(Get<engine::Image>("Canvas/Fade").color.a, 0.5f, 0.02f);
    // Brings the total to 1.02 seconds, just past full fade. The failed panel is up by then, so
    // the three-second end pause was not waited for.
    t.world.StepSeconds(0.52f);
    EXPECT_TRUE(gp->isEnd);
    EXPECT_TRUE(Shown("Canvas/LevelFailedPanel"));
    EXPECT_FLOAT_EQ(t.world.time().timeScale, 0.0f);
    EXPECT_FLOAT_EQ(Get<engine::Image>("Canvas/Fade").color.a, 1.0f);
    // A second later the fade hides, though the failed panel froze the game.
    t.world.StepSeconds(0.9f);
    EXPECT_TRUE(Shown("Canvas/Fade"));
    t.world.StepSeconds(0.2f);
    EXPECT_FALSE(Shown("Canvas/Fade"));
}

TEST_F(MissionEndTest, ADeathAfterTheMissionEndedOnlyHidesTheFade) {
    StartRunning(1);
    // Raised together with the fade, so the mission has already ended when the fade is full and
    // must not be ended again.
    G().PlayerKilled = true;  // the controller sees the death this frame
    Get<MissionDeathFade>("DeathFade").StartFade();
    // Past full fade at one second but well inside the three-second pause, so a panel at this
    // point would have come from the fade.
    t.world.StepSeconds(1.05f);
    EXPECT_TRUE(gp->isEnd);
    EXPECT_FALSE(Shown("Canvas/LevelFailedPanel"));  // the end pause still runs
    EXPECT_TRUE(Shown("Canvas/Fade"));
    // At 2.05 seconds the fade has been full for its one second and hides, while the pause is
    // still running.
    t.world.StepSeconds(1.0f);
    EXPECT_FALSE(Shown("Canvas/Fade"));
    EXPECT_FALSE(Shown("Canvas/LevelFailedPanel"));
    // At 3.05 seconds the pause is over and the controller shows the panel itself.
    t.world.StepSeconds(1.0f);
    EXPECT_TRUE(Shown("Canvas/LevelFailedPanel"));
}

// Needs no mission, so it uses a bare registry. Content refers to components by these strings, so
// renaming one here breaks the scenes that name it.
TEST(MissionEndTypesTest, TheMissionEndsTypesAreRegisteredForContent) {
    engine::TypeRegistry registry;
    RegisterAllTypes(registry);
    for (const char* name : {"MissionHealthBar", "EnableAllyHealthBar", "PanelAnimation",
                             "DeathFade", "MissionDeathFade"})
        EXPECT_TRUE(registry.Contains(name)) << name;
    const engine::ComponentType* fade = registry.Find("MissionDeathFade");
    // Has to hold before the method table is read through the pointer.
    ASSERT_NE(fade, nullptr);
    // StartFade must be in the method table too, so that it can be called by name.
    EXPECT_EQ(fade->methods->count("StartFade"), 1u);
}

}  // namespace
}  // namespace mission_test

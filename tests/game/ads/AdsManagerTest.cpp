/*
 * Runs the ads facade against a primary and a secondary simulated network, and checks what it
 * loads, shows, logs and reports to the shop. A typical test sets what the networks can fill,
 * creates the facade, opens a scene with a shop double and steps two frames, so that the first
 * loads are requested and answered. It then calls the facade and steps on until the answer has
 * arrived. Time moves only when the world is stepped, which is why counts can be given by the
 * frame. Parameterised fixtures built on AdsTest cover combinations of fill, priority, placement
 * and scene.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AdsTestWorld.h"
#include "game/ads/AdsManager.h"
#include "game/ads/AdsSettings.h"
#include "game/core/SceneIndex.h"
#include "support/TestWorld.h"

namespace ads_test {
namespace {

using kit::AdFill;
using Priority = AdsManager::Priority;

constexpr const char* kRewardedLoaded = "HandleRewardBasedVideoLoaded event received";

// ---------------------------------------------------------------- set-up

TEST_F(AdsTest, TheInstanceIsTheLiveFacadeAndIsClearedWhenItGoes) {
    AdsManager& ads = CreateAds();
    EXPECT_EQ(AdsManager::instance(t.world), &ads);
    t.world.Destroy(adsObject);
    // The instance is read only after a step, once the destruction has had a frame to take effect.
    t.world.Step();
    EXPECT_EQ(AdsManager::instance(t.world), nullptr);

    {
        // Made while the first world has no facade any more. An instance here and none in t.world
        // show that the lookup goes by world and not by process.
        test::TestWorld other;
        AdsSettings::Of(other.world) = SimSettings();
        other.world.CreateGameObject("AdsManager").AddComponent<AdsManager>();
        EXPECT_NE(AdsManager::instance(other.world), nullptr);
        EXPECT_EQ(AdsManager::instance(t.world), nullptr) << "each world has its own facade";
    }
}

TEST_F(AdsTest, TheFacadeOutlivesSceneLoads) {
    AdsManager& ads = CreateAds();
    // A plain reference could not tell whether the facade is still alive; the Ref can, and it is
    // tested before it is used after the two scene changes.
    engine::Ref<AdsManager> ref(&ads);
    t.world.Step();
    OpenScene(1, false);
    t.world.Step();
    OpenScene(5, false);
    t.world.Step();
    ASSERT_TRUE(ref);
    EXPECT_EQ(AdsManager::instance(t.world), ref.get());
}

// The frames are stepped singly because the timing is what is tested: nothing before the first
// step, three requests in the first frame, their answers in the second.
TEST_F(AdsTest, TheFirstFramePreloadsEveryKindAndAnswersComeAFrameLater) {
    CreateAds();
    EXPECT_FALSE(Primary().initialized()) << "initialised on the first frame, not at set-up";
    t.world.Step();
    EXPECT_EQ(Primary().appId(), "sim-app");
    EXPECT_EQ(Secondary().gameId(), "sim-game");
    EXPECT_FALSE(Secondary().testMode());
    EXPECT_EQ(Primary().loadsRequested(), 3);  // banner, interstitial, rewarded video
    // The missing line shows that a load is not answered within the frame that asks for it.
    EXPECT_FALSE(t.world.log.Contains("HandleAdLoaded event received"));

    t.world.Step();
    for (const char* line : {"HandleAdLoaded event received",
                             "HandleInterstitialLoaded event received", kRewardedLoaded})
        EXPECT_EQ(LogCount(line), 1) << line;
    t.world.Step(10);
    EXPECT_EQ(Primary().loadsRequested(), 3) << "nothing is reloaded while all is loaded";
}

// Mode and device act separately. TestJ7 and TestGalaxyTabA expect the same app and ad unit but
// different device IDs; LiveGalaxyE7 and OtherDevice likewise share the live identifiers.
struct ModeCase {
    const char* name;
    AdsManager::Mode mode;
    AdsManager::TestingDevice device;
    const char* appId;
    const char* rewardedUnit;
    const char* deviceId;
};

class AdsModeTest : public AdsTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(AdsModeTest, TheModePicksTheIdentifiersAndTheDevicePicksTheTestDevice) {
    const ModeCase& c = GetParam();
    AdsSettings settings = SimSettings();
    settings.gameMode = c.mode;
    settings.device = c.device;
    AdsManager& ads = CreateAds(settings);
    // Checked before any step: the mode flag and the device ID are expected as soon as the facade
    // exists, the app and ad unit identifiers only after its first frame.
    EXPECT_EQ(ads.isTestMode, c.mode == AdsManager::Mode::Test);
    EXPECT_EQ(ads.deviceID, c.deviceId);
    t.world.Step();
    EXPECT_EQ(ads.appId, c.appId);
    EXPECT_EQ(Primary().appId(), c.appId);
    EXPECT_EQ(ads.adUnitIdRewarded, c.rewardedUnit);
    // The network reports the last unit it was asked for, so this also fixes the order in the
    // first frame: the rewarded video is requested after the banner and the interstitial.
    EXPECT_EQ(Primary().lastAdUnitId(), c.rewardedUnit);
}

// OtherDevice passes a raw 7 in place of a named device and expects a device ID that none of the
// other rows has.
INSTANTIATE_TEST_SUITE_P(
    Modes, AdsModeTest,
    ::testing::Values(
        ModeCase{"LiveGalaxyE7", AdsManager::Mode::Live, AdsManager::TestingDevice::galaxyE7,
                 "sim-app", "sim-rewarded", "E7000000000000000000000000000000"},
        ModeCase{"TestJ7", AdsManager::Mode::Test, AdsManager::TestingDevice::J7, "sim-test-app",
                 "sim-test-rewarded", "A7000000000000000000000000000000"},
        ModeCase{"TestGalaxyTabA", AdsManager::Mode::Test, AdsManager::TestingDevice::galaxyTabA,
                 "sim-test-app", "sim-test-rewarded", "7AB00000000000000000000000000000"},
        ModeCase{"OtherDevice", AdsManager::Mode::Live, static_cast<AdsManager::TestingDevice>(7),
                 "sim-app", "sim-rewarded", "0FF00000000000000000000000000000"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdsTest, BannersAndInterstitialsLoadWithTheStandardRequestRewardedVideosWithAPlainOne) {
    AdsManager& ads = CreateAds();
    t.world.Step(2);
    // Requested again on purpose. The last load of the first frame was the rewarded video, so
    // lastRequest() would otherwise return the plain request.
    ads.RequestInterstitial();
    // Kept as a copy, so the values checked below remain those of the interstitial whatever is
    // loaded later.
    const kit::PrimaryAdRequest standard = Primary().lastRequest();
    EXPECT_EQ(standard.testDevices,
              (std::vector<std::string>{"SIMULATOR", "E7000000000000000000000000000000"}));
    EXPECT_EQ(standard.keywords, std::vector<std::string>{"game"});
    EXPECT_EQ(standard.gender, kit::AdGender::Male);
    ASSERT_TRUE(standard.birthday.has_value());
    EXPECT_EQ((std::vector<int>{standard.birthday->year, standard.birthday->month,
                                standard.birthday->day}),
              (std::vector<int>{1985, 1, 1}));
    EXPECT_EQ(standard.childDirected, std::optional<bool>(false));
    EXPECT_EQ(standard.extras,
              (std::vector<std::pair<std::string, std::string>>{{"color_bg", "9B30FF"}}));

    ads.ShowPrimaryRewardedAd();  // loaded: shows, and the payout asks for the next one
    t.world.Step(6);
    const kit::PrimaryAdRequest& plain = Primary().lastRequest();
    EXPECT_TRUE(plain.testDevices.empty());
    EXPECT_TRUE(plain.keywords.empty());
    EXPECT_EQ(plain.gender, kit::AdGender::Unknown);
    // Both are optionals, so this tests whether they are set and not what they hold. childDirected
    // set to false would fail here, although false is what the standard request carries.
    EXPECT_FALSE(plain.birthday || plain.childDirected);
    EXPECT_TRUE(plain.extras.empty());
}

// ---------------------------------------------------------------- missing identifiers

struct MissingCase {
    const char* name;
    // True empties the whole settings, false only the primary network's rewarded unit.
    bool clearAll;
    const char* line;
    int loads;  // loads that reach the network in 60 frames of asking
};

class AdsMissingIdTest : public AdsTest, public ::testing::WithParamInterface<MissingCase> {};

TEST_P(AdsMissingIdTest, AdsWithoutTheirIdentifierDoNotLoadAndOneLineSaysWhich) {
    const MissingCase& c = GetParam();
    AdsSettings settings = SimSettings();
    if (c.clearAll) {
        settings = AdsSettings();
    } else {
        settings.androidPrimaryRewarded.clear();
    }
    // Without secondary videos the rewarded requests have nothing to fall back on, so each must
    // end in a report that none is available.
    Secondary().SetFill(AdFill::None);
    AdsManager& ads = CreateAds(settings);
    ShopDouble* shop = OpenScene(4, true);
    for (int i = 0; i < 60; ++i) {
        t.world.Step();
        ads.CheckRewardedVideoAvailability();
        // True for i = 0, 20 and 40, so both calls are made three times. A secondary-first request
        // with nothing ready reports once and does not go on waiting, which gives the 3 expected
        // of notAvailable.
        if (i % 20 == 0) {
            ads.ShowAlternateAd();
            ads.ShowRewardedVideoOnPriority(Priority::SecondaryFirst);
        }
    }
    EXPECT_FALSE(ads.CheckRewardedVideoAvailability());
    EXPECT_EQ(Primary().loadsRequested(), c.loads);
    // Availability is asked in each of the 60 frames, yet the line about missing identifiers may
    // appear only once.
    EXPECT_EQ(LogCount(c.line), 1);
    EXPECT_FALSE(t.world.log.Contains(kRewardedLoaded));
    EXPECT_EQ(shop->rewards, 0);
    EXPECT_EQ(shop->notAvailable, 3) << "each request is still answered";
    // Counts the load failures reported by a network, recognised as lines that begin with "Handle"
    // and contain "FailedToLoad".
    int errors = 0;
    for (const auto& l : t.world.log.Lines())
        if (l.text.find("Handle") == 0 && l.text.find("FailedToLoad") != std::string::npos)
            ++errors;
    EXPECT_EQ(errors, 0) << "missing identifiers are not sent to the network to fail";
}

// In the Rewarded row the alternate calls at i = 0, 20 and 40 go to the primary, the secondary and
// the primary network again. The first asks for a second interstitial and the last finds one
// loaded, so the loads are one banner and two interstitials: 3.
INSTANTIATE_TEST_SUITE_P(
    Ids, AdsMissingIdTest,
    ::testing::Values(
        MissingCase{"All", true,
                    "Ad identifiers missing from the ad settings (content/settings/ads.json): "
                    "androidPrimaryAppId, androidPrimaryBanner, androidPrimaryInterstitial, "
                    "androidPrimaryRewarded, androidSecondaryId; the ads that need them will not "
                    "load.",
                    0},
        // The banner and the interstitial still load (the interstitial twice: the
        // first mission end came before it had loaded).
        MissingCase{"Rewarded", false,
                    "Ad identifiers missing from the ad settings (content/settings/ads.json): "
                    "androidPrimaryRewarded; the ads that need them will not load.",
                    3}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- interstitials

TEST_F(AdsTest, MissionEndsAlternateBetweenTheNetworksStartingWithThePrimary) {
    AdsManager& ads = CreateAds();
    t.world.Step(2);
    // Running totals after one mission end, not changes since the one before. The defaulted
    // comparison lets the whole sequence be checked at once.
    struct After {
        int interstitials;
        int secondaryVideos;
        int interstitialLoads;
        bool operator==(const After&) const = default;
    };
    std::vector<After> seen;
    // Five ends show one full round of use and refill. Ends 1, 3 and 5 fall to the primary
    // network, ends 2 and 4 to the secondary, whose total therefore runs 0, 1, 1, 2, 2.
    for (int i = 0; i < 5; ++i) {
        ads.ShowAlternateAd();
        t.world.Step(5);
        seen.push_back({Primary().interstitialsShown(), Secondary().ShowsOf("video"),
                        LogCount("HandleInterstitialLoaded event received")});
    }
    // The used interstitial is not reloaded on closing: the third end finds
    // none and asks for one, the fifth shows it.
    const std::vector<After> expected = {{1, 0, 1}, {1, 1, 1}, {1, 1, 2}, {1, 2, 2}, {2, 2, 2}};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(LogCount("HandleInterstitialOpened event received"), 2);
    EXPECT_EQ(LogCount("HandleInterstitialClosed event received"), 2);
}

TEST_F(AdsTest, AnInterstitialThatIsNotLoadedIsRequestedNotShown) {
    Primary().SetFill(AdFill::None);
    // The delay is read from the network and not written here as a number, so the waits below
    // follow it if it changes.
    const auto giveUp = static_cast<float>(Primary().failedLoadDelay());
    AdsManager& ads = CreateAds();
    t.world.Step();
    t.world.StepSeconds(giveUp);
    const std::string failed =
        "HandleInterstitialFailedToLoad event received with message: No fill.";
    EXPECT_EQ(LogCount(failed), 1);
    auto before = ads.interstitial;
    ads.ShowInterstitial();
    EXPECT_NE(ads.interstitial, before) << "a new interstitial replaces the old one";
    t.world.StepSeconds(giveUp);
    EXPECT_EQ(Primary().interstitialsShown(), 0);
    EXPECT_EQ(LogCount(failed), 2);
    // Three more delays leave time for further failures. The count staying at 2 shows that the
    // second load came from the call to ShowInterstitial() alone.
    t.world.StepSeconds(3.0f * giveUp);
    EXPECT_EQ(LogCount(failed), 2) << "a failed interstitial is not retried by itself";
}

TEST_F(AdsTest, TheSecondaryVideoShowsOnlyWhenReadyAndAnswersNobody) {
    Secondary().SetFill(AdFill::None);
    AdsManager& ads = CreateAds();
    ShopDouble* shop = OpenScene(4, true);
    t.world.Step(2);
    ads.ShowSecondaryAd();
    t.world.Step(5);
    EXPECT_EQ(Secondary().videosShown(), 0);
    // The same call is made with and without a video at hand, so readiness is the only thing that
    // differs between the count of 0 and the count of 1.
    Secondary().SetFill(AdFill::Ready);
    ads.ShowSecondaryAd();
    t.world.Step(5);
    EXPECT_EQ(Secondary().ShowsOf("video"), 1);
    EXPECT_FALSE(t.world.log.Contains("The ad was successfully shown."));
    // The three counters are summed, so a single check rules out each kind of answer.
    EXPECT_EQ(shop->rewards + shop->notAvailable + shop->watchFullVideo, 0);
}

// ---------------------------------------------------------------- rewarded videos

TEST_F(AdsTest, AvailabilityIsEitherNetworkAndAskingForNoneLoadsAPrimaryVideo) {
    Primary().SetFill(AdFill::None);
    Secondary().SetFill(AdFill::None);
    AdsManager& ads = CreateAds();
    t.world.Step(2);
    EXPECT_FALSE(ads.CheckRewardedVideoAvailability());
    Primary().SetFill(AdFill::Ready);
    // The network gives up on the first load, the facade retries it at once,
    // and the retry fills.
    t.world.StepSeconds(static_cast<float>(Primary().failedLoadDelay()));
    t.world.Step(2);
    EXPECT_TRUE(ads.CheckRewardedVideoAvailability());

    Primary().SetFill(AdFill::None);
    ads.ShowPrimaryRewardedAd();  // uses the video up
    t.world.Step(6);
    EXPECT_FALSE(ads.CheckRewardedVideoAvailability());
    // The primary network was set to None before its video was used up and has nothing new to
    // offer, so the answer can turn true only through the secondary one.
    Secondary().SetFill(AdFill::Ready);
    EXPECT_TRUE(ads.CheckRewardedVideoAvailability());
}

TEST_F(AdsTest, APrimaryVideoWatchedToTheEndPaysOnceAndTheNextOneIsLoaded) {
    AdsManager& ads = CreateAds();
    ShopDouble* shop = OpenScene(4, true);
    t.world.Step(2);
    t.world.SetTimeScale(0.0f);  // as during the revive offer: the video plays all the same
    ads.ShowRewardedVideoOnPriority(Priority::PrimaryFirst);
    t.world.Step(6);
    EXPECT_EQ(shop->rewards, 1);
    EXPECT_EQ(shop->notAvailable, 0);
    for (const char* line : {"HandleRewardBasedVideoOpened event received",
                             "HandleRewardBasedVideoStarted event received",
                             "HandleRewardBasedVideoRewarded event received for 1 Reward",
                             "HandleRewardBasedVideoClosed event received"})
        EXPECT_EQ(LogCount(line), 1) << line;
    // One line for the preload of the first frame and one for the video loaded after this one.
    EXPECT_EQ(LogCount(kRewardedLoaded), 2);
    EXPECT_TRUE(ads.CheckRewardedVideoAvailability());
}

TEST_F(AdsTest, ASecondRewardedEventForTheSameOpenedVideoPaysNothing) {
    // Makes the network send two rewarded events for one video. The log shows both while the shop
    // counts one, so it is the facade that drops the second.
    Primary().SetRewardsPerShow(2);
    AdsManager& ads = CreateAds();
    ShopDouble* shop = OpenScene(4, true);
    t.world.Step(2);
    ads.ShowRewardedVideoOnPriority(Priority::PrimaryFirst);
    t.world.Step(6);
    EXPECT_EQ(LogCount("HandleRewardBasedVideoRewarded event received for 1 Reward"), 2);
    EXPECT_EQ(shop->rewards, 1);

    // The next video opens afresh and pays again.
    ads.ShowRewardedVideoOnPriority(Priority::PrimaryFirst);
    t.world.Step(6);
    EXPECT_EQ(shop->rewards, 2);
}

TEST_F(AdsTest, PrimaryFirstWithoutAPrimaryVideoShowsTheReadySecondaryOne) {
    Primary().SetFill(AdFill::None);
    AdsManager& ads = CreateAds();
    ShopDouble* shop = OpenScene(4, true);
    t.world.Step(2);
    ads.ShowRewardedVideoOnPriority(Priority::PrimaryFirst);
    EXPECT_EQ(shop->notAvailable, 0) << "the secondary video was ready at once";
    t.world.Step(5);
    EXPECT_EQ(Secondary().ShowsOf("rewardedVideo"), 1);
    EXPECT_EQ(LogCount("The ad was successfully shown."), 1);
    EXPECT_EQ(shop->rewards, 1);
    // Zero here rules out that the reward came from the primary network.
    EXPECT_EQ(Primary().rewardedVideosShown(), 0);
}

TEST_F(AdsTest, WithNothingReadyTheWaitReportsNotAvailableAtOnceAndEveryFrame) {
    Primary().SetFill(AdFill::None);
    Secondary().SetFill(AdFill::None);
    AdsManager& ads = CreateAds();
    ShopDouble* shop = OpenScene(4, true);
    t.world.Step(2);
    ads.ShowRewardedVideoOnPriority(Priority::PrimaryFirst);
    // Read before any step, so the first report is made inside the call itself.
    EXPECT_EQ(shop->notAvailable, 1);
    t.world.SetTimeScale(0.0f);  // the revive offer waits at time scale 0
    t.world.Step(30);
    // One report inside the call and one in each of the 30 frames make 31. The wait goes by
    // frames, so a time scale of 0 does not hold it up.
    EXPECT_EQ(shop->notAvailable, 31);
    EXPECT_EQ(shop->rewards, 0);
}

TEST_F(AdsTest, ASecondaryVideoThatBecomesReadyLaterIsStillShown) {
    Primary().SetFill(AdFill::None);
    Secondary().SetFill(AdFill::Late);
    Secondary().SetLateFrames(20);
    AdsManager& ads = CreateAds();
    ShopDouble* shop = OpenScene(4, true);
    t.world.Step(2);
    ads.ShowRewardedVideoOnPriority(Priority::PrimaryFirst);
    // The call itself asks about the video first and so starts the 20 late frames. It reports
    // once, and the 19 frames after it report once each, which makes 20; the twentieth frame finds
    // the video ready and shows it.
    t.world.Step(19);
    EXPECT_EQ(shop->notAvailable, 20);
    EXPECT_EQ(Secondary().videosShown(), 0);
    t.world.Step();
    EXPECT_EQ(Secondary().ShowsOf("rewardedVideo"), 1);
    EXPECT_EQ(shop->notAvailable, 20) << "no report once it is ready";
    t.world.Step(5);
    EXPECT_EQ(shop->rewards, 1);
    // Thirty frames more would add a report each if the wait were still running.
    t.world.Step(30);
    EXPECT_EQ(shop->notAvailable, 20) << "the wait is over";
}

// The next primary video is asked for at every payout and at every close,
// a video that paid nothing included; the frames are walked one by one so
// each request is seen where it is made.
struct NextVideoCase {
    const char* name;
    int rewardsPerShow;
    int loadsAtPayout;  // requests made in the frames before the close
    int loadsAtClose;   // requests made up to and with the close; a close while
                        // the payout's load is on its way adds none
    int rewards;
};

class NextVideoTest : public AdsTest, public ::testing::WithParamInterface<NextVideoCase> {};

TEST_P(NextVideoTest, ThePayoutAndTheCloseEachAskForTheNextVideo) {
    const NextVideoCase& c = GetParam();
    Primary().SetRewardsPerShow(c.rewardsPerShow);
    // Long enough for the payout and the close to fall in different frames, so that the requests
    // can be counted between them.
    Primary().SetVideoFrames(3);
    AdsManager& ads = CreateAds();
    ShopDouble* shop = OpenScene(4, true);
    t.world.Step(2);
    ASSERT_TRUE(ads.rewardBasedVideo->IsLoaded());
    // Taken after the preloads, so the differences below count only requests made because of this
    // video.
    const int before = Primary().loadsRequested();
    ads.ShowRewardedVideoOnPriority(Priority::PrimaryFirst);

    const std::string payout = "HandleRewardBasedVideoRewarded event received for 1 Reward";
    const std::string closed = "HandleRewardBasedVideoClosed event received";
    int atPayout = 0;
    // The bound of 20 frames ends the loop if the video never closes; the assertion after it then
    // fails.
    for (int frame = 0; frame < 20 && LogCount(closed) == 0; ++frame) {
        t.world.Step();
        // Overwritten in each frame before the close, so it ends as the total of the last such
        // frame: 1 when the payout has already asked for a video, 0 when the video was closed
        // early.
        if (LogCount(closed) == 0) atPayout = Primary().loadsRequested() - before;
    }
    ASSERT_EQ(LogCount(closed), 1);
    // Confirms that the row really had the payouts it is about before the loads are judged.
    ASSERT_EQ(LogCount(payout), c.rewardsPerShow);
    EXPECT_EQ(atPayout, c.loadsAtPayout);
    EXPECT_EQ(Primary().loadsRequested() - before, c.loadsAtClose);
    t.world.Step(2);
    EXPECT_TRUE(ads.rewardBasedVideo->IsLoaded()) << "the next video is there";
    EXPECT_EQ(shop->rewards, c.rewards);
}

INSTANTIATE_TEST_SUITE_P(Shows, NextVideoTest,
                         ::testing::Values(NextVideoCase{"WatchedToTheEnd", 1, 1, 1, 1},
                                           NextVideoCase{"ClosedEarly", 0, 0, 1, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// Every question that finds no primary video loaded asks for one at once.
enum class NoPrimaryOp { Availability, PrimaryFirst, SecondaryFirst };

struct NoPrimaryCase {
    const char* name;
    NoPrimaryOp op;
    AdFill secondary;
    int loads;  // primary video requests the question makes
};

class NoPrimaryVideoTest : public AdsTest, public ::testing::WithParamInterface<NoPrimaryCase> {};

TEST_P(NoPrimaryVideoTest, AQuestionThatFindsNoPrimaryVideoLoadsOneAtOnce) {
    const NoPrimaryCase& c = GetParam();
    Secondary().SetFill(c.secondary);
    // The question is asked after 3 frames and its result read 2 frames later, so a video of 30
    // frames is still playing throughout.
    Primary().SetVideoFrames(30);
    AdsManager& ads = CreateAds();
    OpenScene(4, true);
    t.world.Step(2);
    // While a video plays the network holds none and loads none: the one
    // moment a request shows by itself.
    ads.ShowPrimaryRewardedAd();
    t.world.Step(3);
    // With a video already loaded the questions would have no reason to ask for one, and the
    // counts would prove nothing.
    ASSERT_FALSE(ads.rewardBasedVideo->IsLoaded());
    const int before = Primary().loadsRequested();

    switch (c.op) {
        case NoPrimaryOp::Availability:
            // No primary video is loaded at this point, so the answer rests on the secondary
            // network alone.
            EXPECT_EQ(ads.CheckRewardedVideoAvailability(), c.secondary == AdFill::Ready);
            break;
        case NoPrimaryOp::PrimaryFirst:
            ads.ShowRewardedVideoOnPriority(Priority::PrimaryFirst);
            break;
        case NoPrimaryOp::SecondaryFirst:
            ads.ShowRewardedVideoOnPriority(Priority::SecondaryFirst);
            break;
    }
    // Compared before the next step, so only requests made inside the call are counted.
    EXPECT_EQ(Primary().loadsRequested() - before, c.loads);
    t.world.Step(2);
    EXPECT_EQ(ads.rewardBasedVideo->IsLoaded(), c.loads > 0)
        << "loaded while the old video still plays";
}

// With the secondary network ready, the order of asking shows: PrimaryFirst still requests a
// primary video, while Availability and SecondaryFirst are satisfied before they get to the
// primary network and request none. With nothing ready, each of the three requests one.
INSTANTIATE_TEST_SUITE_P(
    Questions, NoPrimaryVideoTest,
    ::testing::Values(
        NoPrimaryCase{"AvailabilityNothingReady", NoPrimaryOp::Availability, AdFill::None, 1},
        NoPrimaryCase{"AvailabilitySecondaryReady", NoPrimaryOp::Availability, AdFill::Ready, 0},
        NoPrimaryCase{"PrimaryFirstNothingReady", NoPrimaryOp::PrimaryFirst, AdFill::None, 1},
        NoPrimaryCase{"PrimaryFirstSecondaryReady", NoPrimaryOp::PrimaryFirst, AdFill::Ready, 1},
        NoPrimaryCase{"SecondaryFirstNothingReady", NoPrimaryOp::SecondaryFirst, AdFill::None, 1},
        NoPrimaryCase{"SecondaryFirstSecondaryReady", NoPrimaryOp::SecondaryFirst, AdFill::Ready,
                      0}),
    [](const auto& info) { return std::string(info.param.name); });

// The two secondary placements each have their own question: availability
// and the rewarded wait ask about "rewardedVideo", the secondary-first
// choice and the skippable video about "video". A late-filling network
// makes a placement ready some frames after it is first asked about, so one
// placement can be ready while the other is not.
enum class PlacementOp { Availability, SecondaryFirst, SkippableVideo };

// The last three counts are checked after every operation, so a row also states which videos must
// not have been shown. `available` is read only by the Availability rows.
struct PlacementCase {
    const char* name;
    const char* readyPlacement;  // the only placement ready
    AdFill primary;
    PlacementOp op;
    bool available;  // Availability: the answer
    // Videos shown by the primary network and on each secondary placement.
    int primaryShown;
    int rewardedShown;
    int skippableShown;
};

class PlacementTest : public AdsTest, public ::testing::WithParamInterface<PlacementCase> {};

TEST_P(PlacementTest, EachQuestionAsksItsOwnPlacement) {
    const PlacementCase& c = GetParam();
    constexpr int kLate = 10;
    Primary().SetFill(c.primary);
    Secondary().SetFill(AdFill::Late);
    Secondary().SetLateFrames(kLate);
    AdsManager& ads = CreateAds();
    ShopDouble* shop = OpenScene(4, true);
    t.world.Step(2);
    // Only this placement is asked about, so the other is still unready when the operation runs.
    // Asking about both would start both clocks and remove the difference the rows depend on.
    ASSERT_FALSE(Secondary().IsReady(c.readyPlacement));  // starts its clock
    t.world.Step(kLate + 1);
    ASSERT_TRUE(Secondary().IsReady(c.readyPlacement));

    switch (c.op) {
        case PlacementOp::Availability:
            EXPECT_EQ(ads.CheckRewardedVideoAvailability(), c.available);
            break;
        case PlacementOp::SecondaryFirst:
            ads.ShowRewardedVideoOnPriority(Priority::SecondaryFirst);
            // When the rewarded placement is first asked about by this call, its late frames have
            // to pass before the video can play and pay, hence kLate and some frames more.
            t.world.Step(kLate + 6);
            EXPECT_EQ(shop->rewards, 1);
            break;
        case PlacementOp::SkippableVideo:
            ads.ShowSecondaryAd();
            t.world.Step(5);
            EXPECT_EQ(shop->rewards, 0) << "the skippable video pays nothing";
            break;
    }
    EXPECT_EQ(Primary().rewardedVideosShown(), c.primaryShown);
    EXPECT_EQ(Secondary().ShowsOf("rewardedVideo"), c.rewardedShown);
    EXPECT_EQ(Secondary().ShowsOf("video"), c.skippableShown);
}

// The two SecondaryFirst rows show that the choice and the wait ask different placements. With
// only "video" ready the secondary network is chosen, but the wait then shows "rewardedVideo",
// giving 0, 1, 0. With only "rewardedVideo" ready the choice finds "video" missing and goes to the
// primary network, giving 1, 0, 0.
INSTANTIATE_TEST_SUITE_P(
    Placements, PlacementTest,
    ::testing::Values(PlacementCase{"AvailableWithTheRewardedPlacement", "rewardedVideo",
                                    AdFill::None, PlacementOp::Availability, true, 0, 0, 0},
                      PlacementCase{"NotAvailableWithTheSkippablePlacementOnly", "video",
                                    AdFill::None, PlacementOp::Availability, false, 0, 0, 0},
                      PlacementCase{"SecondaryFirstWaitsWhenTheSkippablePlacementIsReady", "video",
                                    AdFill::Ready, PlacementOp::SecondaryFirst, false, 0, 1, 0},
                      PlacementCase{"SecondaryFirstTakesThePrimaryWhenOnlyTheRewardedIsReady",
                                    "rewardedVideo", AdFill::Ready, PlacementOp::SecondaryFirst,
                                    false, 1, 0, 0},
                      PlacementCase{"TheSkippableVideoShowsWhenItsPlacementIsReady", "video",
                                    AdFill::Ready, PlacementOp::SkippableVideo, false, 0, 0, 1},
                      PlacementCase{"TheSkippableVideoWaitsForItsOwnPlacement", "rewardedVideo",
                                    AdFill::Ready, PlacementOp::SkippableVideo, false, 0, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// `secondaryShown` counts videos on either secondary placement; the rows do not tell them apart.
struct SecondaryFirstCase {
    const char* name;
    AdFill primary;
    AdFill secondary;
    int primaryShown;
    int secondaryShown;
    int rewards;
    int notAvailable;
};

class SecondaryFirstTest : public AdsTest,
                           public ::testing::WithParamInterface<SecondaryFirstCase> {};

TEST_P(SecondaryFirstTest, TheSecondaryVideoIsTriedFirstThenThePrimaryOne) {
    const SecondaryFirstCase& c = GetParam();
    Primary().SetFill(c.primary);
    Secondary().SetFill(c.secondary);
    AdsManager& ads = CreateAds();
    ShopDouble* shop = OpenScene(4, true);
    t.world.Step(2);
    ads.ShowRewardedVideoOnPriority(Priority::SecondaryFirst);
    t.world.Step(6);
    EXPECT_EQ(Primary().rewardedVideosShown(), c.primaryShown);
    EXPECT_EQ(Secondary().videosShown(), c.secondaryShown);
    EXPECT_EQ(shop->rewards, c.rewards);
    EXPECT_EQ(shop->notAvailable, c.notAvailable);
}

// In the Neither row one report is expected after six frames. A primary-first request with nothing
// ready would have reported again in each of them, so secondary-first ends after its first report.
INSTANTIATE_TEST_SUITE_P(
    Fills, SecondaryFirstTest,
    ::testing::Values(SecondaryFirstCase{"BothReady", AdFill::Ready, AdFill::Ready, 0, 1, 1, 0},
                      SecondaryFirstCase{"PrimaryOnly", AdFill::Ready, AdFill::None, 1, 0, 1, 0},
                      SecondaryFirstCase{"Neither", AdFill::None, AdFill::None, 0, 0, 0, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdsTest, AnUnknownPriorityDoesNothing) {
    AdsManager& ads = CreateAds();
    ShopDouble* shop = OpenScene(4, true);
    t.world.Step(2);
    // The value 2 is neither PrimaryFirst nor SecondaryFirst. Both networks keep their default
    // fill and have videos to show, so the zeros below come from the priority and not from a lack
    // of ads.
    ads.ShowRewardedVideoOnPriority(static_cast<Priority>(2));
    t.world.Step(6);
    EXPECT_EQ(Primary().rewardedVideosShown() + Secondary().videosShown(), 0);
    EXPECT_EQ(shop->rewards + shop->notAvailable + shop->watchFullVideo, 0);
}

TEST_F(AdsTest, ASkippedSecondaryVideoAsksTheShopToWatchTheWholeVideo) {
    Primary().SetFill(AdFill::None);
    // The video is shown but left before its end, which is an answer of its own: neither a reward
    // nor a report that nothing was available.
    Secondary().SetFill(AdFill::Skip);
    AdsManager& ads = CreateAds();
    ShopDouble* shop = OpenScene(4, true);
    t.world.Step(2);
    ads.ShowRewardedVideoOnPriority(Priority::PrimaryFirst);
    t.world.Step(5);
    EXPECT_EQ(LogCount("The ad was skipped before reaching the end."), 1);
    EXPECT_EQ(shop->watchFullVideo, 1);
    EXPECT_EQ(shop->rewards, 0);
}

TEST_F(AdsTest, AVideoThatFailsToShowIsLoggedAsAnErrorAndAnswersNothing) {
    Primary().SetFill(AdFill::None);
    AdsManager& ads = CreateAds();
    ShopDouble* shop = OpenScene(4, true);
    t.world.Step(2);
    // Two requests in one frame: the second video cannot start while the first plays.
    ads.ShowRewardedVideoOnPriority(Priority::PrimaryFirst);
    ads.ShowRewardedVideoOnPriority(Priority::PrimaryFirst);
    t.world.Step(5);
    int errors = 0;
    // Every line is checked, not only the failure: anything else logged in this run must be at
    // Info level.
    for (const auto& l : t.world.log.Lines())
        if (l.text == "The ad failed to be shown.") {
            EXPECT_EQ(l.level, engine::LogLevel::Error);
            ++errors;
        } else {
            EXPECT_EQ(l.level, engine::LogLevel::Info) << l.text;
        }
    EXPECT_EQ(errors, 1);
    // The one reward belongs to the first video. The second request failed to show and must leave
    // all three counters alone.
    EXPECT_EQ(shop->rewards, 1);
    EXPECT_EQ(shop->notAvailable + shop->watchFullVideo, 0);
}

// ---------------------------------------------------------------- where answers go

struct RouteCase {
    const char* name;
    int buildIndex;
    // The shop double exists in every row, the mission included, so 0 there means that the answer
    // was sent elsewhere and not that there was no shop to receive it.
    int shopRewards;
};

class AdsRouteTest : public AdsTest, public ::testing::WithParamInterface<RouteCase> {};

TEST_P(AdsRouteTest, AnswersGoToTheShopOutsideTheMissionScene) {
    const RouteCase& c = GetParam();
    AdsManager& ads = CreateAds();
    ShopDouble* shop = OpenScene(c.buildIndex, true);
    t.world.Step(2);
    ads.ShowRewardedVideoOnPriority(Priority::PrimaryFirst);
    t.world.Step(6);
    EXPECT_EQ(shop->rewards, c.shopRewards);
}

INSTANTIATE_TEST_SUITE_P(Scenes, AdsRouteTest,
                         ::testing::Values(RouteCase{"GunShop", SceneIndex::GunShop, 1},
                                           RouteCase{"MainMenu", SceneIndex::MainMenu, 1},
                                           RouteCase{"Mission", SceneIndex::Mission, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdsTest, AnAnswerGoesToTheSceneActiveWhenItArrives) {
    // Leaves the request to the secondary network, whose video length is set on the next line.
    Primary().SetFill(AdFill::None);
    // Ten frames outlast the three stepped after the request, so the scene changes while the video
    // is still playing.
    Secondary().SetVideoFrames(10);
    AdsManager& ads = CreateAds();
    OpenScene(SceneIndex::Mission, false);
    t.world.Step(2);
    ads.ShowRewardedVideoOnPriority(Priority::PrimaryFirst);
    t.world.Step(3);
    ShopDouble* shop = OpenScene(4, true);
    t.world.Step(10);
    // The video was requested in the mission scene, where the shop is not paid. A reward of 1
    // therefore shows that the scene is looked up when the answer comes, not when the request is
    // made.
    EXPECT_EQ(shop->rewards, 1);
}

TEST_F(AdsTest, TheBannerShowsOnceLoaded) {
    AdsManager& ads = CreateAds();
    // The banner is requested in the first frame and its load answered in the second, so it is
    // ready when it is asked for.
    t.world.Step(2);
    ads.ShowBanner();
    // No step lies between the call and this check, so the banner must be shown within the call.
    EXPECT_EQ(Primary().bannersShown(), 1);
}

}  // namespace
}  // namespace ads_test

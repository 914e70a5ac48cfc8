/*
 * Tests the simulated primary ad network with its banners, interstitials and rewarded video. Calls
 * such as LoadAd and Show only queue their outcome; events are raised by DispatchEvents in a later
 * frame. The fixture's Frame therefore steps the world and then dispatches, while a Recorder
 * subscribed to the ads turns each event into a line of text. Tests compare those lines to check
 * order, timing and that nothing is raised twice. The fill mode set on the network decides whether
 * a load succeeds or fails after a delay.
 */
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "kits/services/AdFill.h"
#include "kits/services/PrimaryAdNetwork.h"
#include "support/TestWorld.h"

namespace {

using kit::AdFill;
using kit::PrimaryAdNetwork;

// Writes every event of the ads it watches as "<ad> <event>" lines.
struct Recorder {
    std::vector<std::string> lines;

    // The label is captured by value because the handlers run long after this call has returned.
    // They also hold a pointer to the recorder, which must outlive any event raised.
    void Watch(kit::PrimaryAdEvents& e, const std::string& ad) {
        e.loaded.Subscribe([this, ad] { lines.push_back(ad + " loaded"); });
        e.failedToLoad.Subscribe([this, ad](std::string_view message) {
            lines.push_back(fmt::format("{} failed: {}", ad, message));
        });
        e.opening.Subscribe([this, ad] { lines.push_back(ad + " opening"); });
        e.closed.Subscribe([this, ad] { lines.push_back(ad + " closed"); });
        e.leavingApplication.Subscribe([this, ad] { lines.push_back(ad + " left"); });
    }
    // The rewarded video has its own event set, with started and rewarded added, so it needs a
    // separate overload. There is one video per network in these tests, hence the fixed label.
    void Watch(kit::PrimaryRewardedVideo& v) {
        v.loaded.Subscribe([this] { lines.push_back("video loaded"); });
        v.failedToLoad.Subscribe([this](std::string_view message) {
            lines.push_back(fmt::format("video failed: {}", message));
        });
        v.opening.Subscribe([this] { lines.push_back("video opening"); });
        v.started.Subscribe([this] { lines.push_back("video started"); });
        v.rewarded.Subscribe([this](double amount, std::string_view type) {
            lines.push_back(fmt::format("video rewarded {} {}", amount, type));
        });
        v.closed.Subscribe([this] { lines.push_back("video closed"); });
        v.leavingApplication.Subscribe([this] { lines.push_back("video left"); });
    }
    // Hands over the lines and leaves the list empty, so each check sees just what happened since
    // the last one.
    std::vector<std::string> Take() { return std::exchange(lines, {}); }
};

class PrimaryAdNetworkTest : public ::testing::Test {
protected:
    // One frame: the world's clock moves on, then the network raises what is due.
    void Frame(int frames = 1) {
        // The step comes first, so that the network sees the new frame and time when it decides
        // what is due.
        for (int i = 0; i < frames; ++i) {
            t.world.Step();
            net.DispatchEvents();
        }
    }

    // The network is built from t.world, so t has to be declared before it.
    test::TestWorld t;
    PrimaryAdNetwork net{t.world};
    Recorder rec;
};

using Lines = std::vector<std::string>;

// One fill mode with the answers it must give to a banner, an interstitial and a video that are
// loaded together.
struct LoadCase {
    AdFill fill;
    Lines answers;
    int answerFrame;  // the frame after the calls that brings the answers
    bool loaded;
};

class PrimaryLoadTest : public PrimaryAdNetworkTest,
                        public ::testing::WithParamInterface<LoadCase> {};

// Runs the same three loads under each fill and checks the frame of the answers, their order and
// their number.
TEST_P(PrimaryLoadTest, ALoadFillsOnTheNextFrameAndFailsOnlyAfterTheNetworkGaveUp) {
    const LoadCase& c = GetParam();
    net.SetFill(c.fill);
    net.Initialize("sim-app");
    auto banner = net.CreateBanner("sim-banner", kit::BannerSize::Smart, kit::BannerPosition::Top);
    auto interstitial = net.CreateInterstitial("sim-interstitial");
    auto video = net.RewardedVideo();
    rec.Watch(banner->events, "banner");
    rec.Watch(interstitial->events, "interstitial");
    rec.Watch(*video);

    const kit::PrimaryAdRequest request;
    banner->LoadAd(request);
    interstitial->LoadAd(request);
    video->LoadAd(request, "sim-rewarded");
    net.DispatchEvents();  // same frame as the calls: nothing yet
    EXPECT_TRUE(rec.lines.empty());
    EXPECT_FALSE(interstitial->IsLoaded());

    // For an answer in frame 1 this runs no frame at all; for frame 120 it runs 119 silent ones.
    // The single frame after it must bring all the answers.
    Frame(c.answerFrame - 1);
    EXPECT_TRUE(rec.lines.empty()) << "no answer before frame " << c.answerFrame;
    Frame();
    // The answers come in the order in which the loads were asked for.
    EXPECT_EQ(rec.Take(), c.answers);
    EXPECT_EQ(interstitial->IsLoaded(), c.loaded);
    EXPECT_EQ(video->IsLoaded(), c.loaded);
    // Longer than the 120 frames of the give-up delay, so a late failure after a success, or a
    // second failure, would show up here.
    Frame(200);
    EXPECT_TRUE(rec.lines.empty()) << "one answer per load";
}

const Lines kAllLoaded = {"banner loaded", "interstitial loaded", "video loaded"};
// Two seconds of real time at 60 frames a second.
constexpr int kGiveUpFrame = 120;

// For this network Skip and Late load just as Ready does; None is the one mode that changes the
// answer, and its failure waits for the give-up delay. The fill's own name becomes the test's
// name.
INSTANTIATE_TEST_SUITE_P(
    Fills, PrimaryLoadTest,
    ::testing::Values(LoadCase{AdFill::Ready, kAllLoaded, 1, true},
                      LoadCase{AdFill::Skip, kAllLoaded, 1, true},
                      LoadCase{AdFill::Late, kAllLoaded, 1, true},
                      LoadCase{AdFill::None,
                               {"banner failed: No fill.", "interstitial failed: No fill.",
                                "video failed: No fill."},
                               kGiveUpFrame,
                               false}),
    [](const auto& info) { return std::string(kit::ToString(info.param.fill)); });

TEST_F(PrimaryAdNetworkTest, TheGiveUpDelayRunsOnRealTimeAndCanBeSet) {
    net.Initialize("sim-app");
    net.SetFill(AdFill::None);
    auto video = net.RewardedVideo();
    rec.Watch(*video);
    t.world.SetTimeScale(0.0f);  // a frozen game does not stop the network's clock
    video->LoadAd({}, "sim-rewarded");
    // The full 120 frames pass with the time scale at zero, so a delay counted in game time would
    // not have ended.
    Frame(kGiveUpFrame);
    EXPECT_EQ(rec.Take(), (Lines{"video failed: No fill."}));

    // Half a second is 30 frames at 60 a second: 29 stay silent and the 30th brings the failure.
    // The new delay applies to the load that follows it.
    net.SetFailedLoadDelay(0.5);
    video->LoadAd({}, "sim-rewarded");
    Frame(29);
    EXPECT_TRUE(rec.lines.empty());
    Frame();
    EXPECT_EQ(rec.Take(), (Lines{"video failed: No fill."}));

    net.SetFailedLoadDelay(0.0);  // still never in the frame of the call
    video->LoadAd({}, "sim-rewarded");
    // Dispatching without a step stays in the frame of the call, where even a delay of zero must
    // not be answered.
    net.DispatchEvents();
    EXPECT_TRUE(rec.lines.empty());
    Frame();
    EXPECT_EQ(rec.Take(), (Lines{"video failed: No fill."}));
}

TEST_F(PrimaryAdNetworkTest, AShownRewardedVideoOpensStartsPaysAndClosesOverTheNextFrames) {
    net.Initialize("sim-app");
    auto video = net.RewardedVideo();
    rec.Watch(*video);
    video->LoadAd({}, "sim-rewarded");
    Frame();
    // Drops the loaded line, so that the list starts with the show.
    rec.Take();

    video->Show();
    EXPECT_FALSE(video->IsLoaded()) << "showing uses the video up";
    std::vector<Lines> perFrame;
    // Lines are taken frame by frame, so the test fixes the frame of each event as well as the
    // order. The fifth frame is there to show that nothing follows closed.
    for (int i = 0; i < 5; ++i) {
        Frame();
        perFrame.push_back(rec.Take());
    }
    const std::vector<Lines> expected = {
        {"video opening"}, {"video started"}, {"video rewarded 1 Reward"}, {"video closed"}, {}};
    EXPECT_EQ(perFrame, expected);
    EXPECT_EQ(net.rewardedVideosShown(), 1);

    // The first show used the video up and no new load was made, so this call must change neither
    // the events nor the count.
    video->Show();  // nothing loaded: nothing happens
    Frame(6);
    EXPECT_TRUE(rec.lines.empty());
    EXPECT_EQ(net.rewardedVideosShown(), 1);
}

TEST_F(PrimaryAdNetworkTest, ANetworkThatRepeatsItselfRaisesRewardedMoreThanOnce) {
    net.Initialize("sim-app");
    // The network may report one show's reward several times. Code that pays out on the event has
    // to cope with that.
    net.SetRewardsPerShow(2);
    net.SetVideoFrames(0);
    auto video = net.RewardedVideo();
    rec.Watch(*video);
    video->LoadAd({}, "sim-rewarded");
    Frame();
    video->Show();
    Frame(4);
    // Nothing was taken before, so the loaded line is still in the list. Both rewards fall between
    // started and closed.
    EXPECT_EQ(rec.Take(),
              (Lines{"video loaded", "video opening", "video started", "video rewarded 1 Reward",
                     "video rewarded 1 Reward", "video closed"}));
}

TEST_F(PrimaryAdNetworkTest, ALoadWhileOneIsOnItsWayIsNotAnsweredTwice) {
    net.Initialize("sim-app");
    net.SetFill(AdFill::None);
    auto video = net.RewardedVideo();
    rec.Watch(*video);
    // The second and third calls come while the first is still waiting, and they are ignored
    // instead of queued.
    for (int i = 0; i < 3; ++i) video->LoadAd({}, "sim-rewarded");
    // A few frames beyond the delay leave room for further answers, if the repeated calls had
    // caused any.
    Frame(kGiveUpFrame + 3);
    EXPECT_EQ(rec.Take(), (Lines{"video failed: No fill."}));
    EXPECT_EQ(net.loadsRequested(), 1);
}

TEST_F(PrimaryAdNetworkTest, AnInterstitialShowsOnceAndADestroyedOneRaisesNothing) {
    net.Initialize("sim-app");
    auto first = net.CreateInterstitial("sim-interstitial");
    rec.Watch(first->events, "first");
    // Showing too early is not remembered: once the load has arrived, the count below is still 0.
    first->Show();  // not loaded yet
    first->LoadAd({});
    Frame();
    EXPECT_EQ(net.interstitialsShown(), 0);
    first->Show();
    EXPECT_FALSE(first->IsLoaded());
    // The first show used the ad up, so this second one in the same frame does nothing and the
    // count stays at 1.
    first->Show();
    Frame(3);
    EXPECT_EQ(rec.Take(), (Lines{"first loaded", "first opening", "first closed"}));
    EXPECT_EQ(net.interstitialsShown(), 1);

    auto second = net.CreateInterstitial("sim-interstitial");
    rec.Watch(second->events, "second");
    second->LoadAd({});
    // Destroyed while its load is under way. The answer would have come in the next frame, so two
    // frames are enough to see that it was dropped.
    second->Destroy();
    Frame(2);
    EXPECT_TRUE(rec.lines.empty());
    EXPECT_FALSE(second->IsLoaded());
}

TEST_F(PrimaryAdNetworkTest, ABannerShowsOnlyOnceLoadedAndTheUserNeverTapsIt) {
    net.Initialize("sim-app");
    auto banner = net.CreateBanner("sim-banner", kit::BannerSize::Smart, kit::BannerPosition::Top);
    rec.Watch(banner->events, "banner");
    banner->LoadAd({});
    // This show comes before the banner has loaded and is not carried over, so the test calls it
    // again after the frame.
    banner->Show();
    EXPECT_EQ(net.bannersShown(), 0);
    Frame();
    banner->Show();
    EXPECT_EQ(net.bannersShown(), 1);
    Frame(10);
    // Ten frames on screen add no opening, closed or leaving event, as those would need a tap.
    EXPECT_EQ(rec.Take(), (Lines{"banner loaded"}));
}

TEST_F(PrimaryAdNetworkTest, TheLatestRequestReachesTheNetworkAsBuilt) {
    net.Initialize("sim-app");
    const kit::PrimaryAdRequest request = kit::PrimaryAdRequestBuilder()
                                              .AddTestDevice("SIMULATOR")
                                              .AddKeyword("game")
                                              .SetGender(kit::AdGender::Female)
                                              .SetBirthday({2001, 2, 3})
                                              .TagForChildDirectedTreatment(true)
                                              .AddExtra("k", "v")
                                              .Build();
    // The interstitial is not kept in a variable; the checks read the network's own record of the
    // last request and ad unit.
    net.CreateInterstitial("unit-7")->LoadAd(request);
    const kit::PrimaryAdRequest& got = net.lastRequest();
    EXPECT_EQ(got.testDevices, std::vector<std::string>{"SIMULATOR"});
    EXPECT_EQ(got.keywords, std::vector<std::string>{"game"});
    EXPECT_EQ(got.gender, kit::AdGender::Female);
    ASSERT_TRUE(got.birthday.has_value());
    EXPECT_EQ(got.birthday->year, 2001);
    // Compared as an optional, because an unset tag is a third state beside true and false.
    EXPECT_EQ(got.childDirected, std::optional<bool>(true));
    ASSERT_EQ(got.extras.size(), 1u);
    EXPECT_EQ(got.extras[0], (std::pair<std::string, std::string>{"k", "v"}));
    EXPECT_EQ(net.lastAdUnitId(), "unit-7");
}

// One identifier left empty, with the piece of the log line that must name it.
struct MissingIdCase {
    const char* name;
    std::string appId;
    std::string unitId;
    const char* line;
};

// Each case leaves out one id and keeps the other valid, so the line logged can be traced to a
// single cause.
class PrimaryMissingIdTest : public PrimaryAdNetworkTest,
                             public ::testing::WithParamInterface<MissingIdCase> {};

TEST_P(PrimaryMissingIdTest, NothingLoadsAndOneLineSaysWhy) {
    const MissingIdCase& c = GetParam();
    net.Initialize(c.appId);
    auto video = net.RewardedVideo();
    rec.Watch(*video);
    // Five loads over five frames would give five log lines if each were reported, where one is
    // expected.
    for (int i = 0; i < 5; ++i) {
        video->LoadAd({}, c.unitId);
        Frame();
    }
    EXPECT_TRUE(rec.lines.empty());
    EXPECT_FALSE(video->IsLoaded());
    // A load refused for a missing id is not counted as a request.
    EXPECT_EQ(net.loadsRequested(), 0);
    int mentions = 0;
    for (const auto& l : t.world.log.Lines())
        if (l.text.find(c.line) != std::string::npos) ++mentions;
    // The first check wants the right text once; the second makes sure that no other line was
    // logged beside it.
    EXPECT_EQ(mentions, 1);
    EXPECT_EQ(t.world.log.Lines().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Ids, PrimaryMissingIdTest,
    ::testing::Values(MissingIdCase{"NoAppId", "", "sim-rewarded", "without an application id"},
                      MissingIdCase{"NoUnitId", "sim-app", "", "empty ad unit id"}),
    [](const auto& info) { return std::string(info.param.name); });

// Ads are handed out as handles that can outlive their network. Their calls must then do nothing
// instead of reaching into the destroyed network.
TEST_F(PrimaryAdNetworkTest, AdsTheGameStillHoldsGoQuietWhenTheNetworkGoes) {
    auto other = std::make_unique<PrimaryAdNetwork>(t.world);
    other->Initialize("sim-app");
    auto banner = other->CreateBanner("b", kit::BannerSize::Smart, kit::BannerPosition::Top);
    auto video = other->RewardedVideo();
    // The network goes while both handles are still held; the calls below must run without it.
    other.reset();
    banner->LoadAd({});
    banner->Show();
    video->LoadAd({}, "r");
    video->Show();
    EXPECT_FALSE(video->IsLoaded());
}

// Writing a mode and reading it back gives the same mode. Reading is strict: the capitalised
// enumerator name is refused, and so is an empty string.
TEST(AdFillTest, TheFourModesReadFromTheirNames) {
    for (AdFill fill : {AdFill::Ready, AdFill::None, AdFill::Skip, AdFill::Late})
        EXPECT_EQ(kit::ParseAdFill(kit::ToString(fill)), fill);
    EXPECT_EQ(kit::ParseAdFill("Ready"), std::nullopt);
    EXPECT_EQ(kit::ParseAdFill(""), std::nullopt);
}

}  // namespace

// The simulated ads as a player meets them on a screen: the game held
// still under the ad, its countdown, and what closing or skipping it does,
// compared with the same request played headless.
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "../ads/AdsTestWorld.h"
// Counts operator new in the whole test program (this is its one file that includes it).
#include "bench/support/AllocationCounter.h"
#include "engine/audio/AudioSource.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiInput.h"
#include "kits/services/AdScreen.h"

namespace {

using ads_test::AdsTest;
using ads_test::ShopDouble;
using kit::AdFill;
using kit::AdScreen;
using kit::AdViewer;
using Priority = AdsManager::Priority;

// Plays simulated ads on a drawn screen and checks what the player sees and what the shop is told.
// A request goes through AdsManager to a network, which puts its ad on the AdScreen; a click or
// the simulated viewer ends it, and the answer shows up in the counters of the ShopDouble and in
// the log. While an ad is up the time scale is 0, yet stepping the world still moves the
// countdown. Table tests build an AdsWorld for each row, so no ad or counter carries over from the
// row before.
class AdScreenTest : public AdsTest {
protected:
    // The gun shop's scene, the game running, the networks drawing on a screen.
    ShopDouble* Shop(AdFill fill, AdViewer viewer = AdViewer::Person) {
        // The fill and the viewer are set before the manager is created and the scene opened, so
        // the whole run works under the same settings.
        Networks().SetFill(fill);
        Networks().ShowOnScreen(viewer);
        ads = &CreateAds();
        ShopDouble* shop = OpenScene(4, true);
        t.world.Step(2);
        return shop;
    }
    AdScreen& Screen() { return AdScreen::Of(t.world); }
    // The secondary network's video, which a person may skip after a wait.
    bool ShowSkippableVideo() {
        // Handed straight to the screen, past the manager and the networks, so a test gets a video
        // with a skip button without making a request. No shop counter is expected to move for it.
        kit::AdOnScreen ad;
        ad.kind = kit::AdOnScreen::Kind::Video;
        ad.network = "secondary";
        ad.seconds = AdScreen::kVideoSeconds;
        ad.skipAfter = AdScreen::kSkipAfter;
        return Screen().Show(std::move(ad));
    }
    bool Shown(const char* path) {
        const engine::GameObject* go = t.world.FindByPath(path);
        // A path that is not in the world counts as not shown, so this may be asked before there
        // is a screen.
        return go && go->activeInHierarchy();
    }
    // Call this only once the screen's objects exist, because the result of the lookup is used
    // directly.
    std::string Countdown() {
        return t.world.FindByPath("AdScreen/Screen/Countdown")
            ->GetComponent<engine::Text>()
            ->text();
    }

    // Null until Shop() has run; it then points at the manager that CreateAds() returned by
    // reference.
    AdsManager* ads = nullptr;
};

// A world of its own for each case of a table.
struct AdsWorld : AdsTest {
    // GoogleTest leaves TestBody pure virtual, so this empty one lets the fixture be built as a
    // local variable. Built that way, only its constructor and destructor run; the framework does
    // not call SetUp or TearDown on it.
    void TestBody() override {}
    // Takes the same steps as AdScreenTest::Shop but hands back the manager and keeps the shop in
    // a member, since the table tests need both.
    AdsManager& Start(AdFill fill, AdViewer viewer) {
        Networks().SetFill(fill);
        Networks().ShowOnScreen(viewer);
        AdsManager& a = CreateAds();
        shop = OpenScene(4, true);
        t.world.Step(2);
        return a;
    }
    engine::World& W() { return t.world; }
    ShopDouble* shop = nullptr;
};

TEST_F(AdScreenTest, ARewardedVideoHoldsTheGameAndPaysWhenClosedAfterItsCountdown) {
    ShopDouble* shop = Shop(AdFill::Ready);
    auto& music = t.world.CreateGameObject("Music").AddComponent<engine::AudioSource>();
    music.clip = {"menu_music", 10.0f};
    // The 10 s clip is shorter than the 15 s ad, so it loops to have no end of its own during the
    // test.
    music.loop = true;
    music.Play();
    t.world.Step(30);
    // 30 frames at 60 a second put the music about half a second in. That is far from the end of
    // the clip, so the larger position read at the end of the test cannot come from a wrap to the
    // start.
    const float played = music.time();

    ads->ShowRewardedVideoOnPriority(Priority::PrimaryFirst);
    ASSERT_TRUE(Screen().showing());
    EXPECT_EQ(t.world.time().timeScale, 0.0f) << "the game stands still under the ad";
    EXPECT_TRUE(t.world.audio.paused) << "and is silent";
    EXPECT_TRUE(Shown("AdScreen/Screen/Cover"));
    EXPECT_TRUE(Shown(AdScreen::kClosePath)) << "this network's video can be closed early";
    EXPECT_FALSE(Shown(AdScreen::kSkipPath));
    EXPECT_EQ(Countdown(), "Reward in 15 s");

    // The label moves although the time scale is 0, so the countdown runs on unscaled time: 15 s
    // less 10 s leaves 5 s.
    t.world.StepSeconds(10.0f);
    EXPECT_EQ(Countdown(), "Reward in 5 s");
    EXPECT_EQ(shop->rewards, 0) << "nothing is paid while it plays";
    EXPECT_NEAR(music.time(), played, 1e-4f) << "the music waits";
    // Makes 15.1 s in all, just past the end of the countdown.
    t.world.StepSeconds(5.1f);
    EXPECT_EQ(Countdown(), "Reward earned: close to collect it");
    EXPECT_TRUE(Screen().showing()) << "a person closes it";
    EXPECT_EQ(shop->rewards, 0);

    EXPECT_EQ(engine::ui::Click(t.world, AdScreen::kClosePath), engine::ClickResult::Clicked);
    EXPECT_FALSE(Screen().showing());
    EXPECT_EQ(t.world.time().timeScale, 1.0f);
    EXPECT_FALSE(t.world.audio.paused);
    t.world.Step(3);
    // Exactly what the same request pays headless with the fill Ready.
    EXPECT_EQ(shop->rewards, 1);
    // The shop gets one answer to a request: a reward rules out both "not available" and "watch
    // the full video".
    EXPECT_EQ(shop->notAvailable, 0);
    EXPECT_EQ(shop->watchFullVideo, 0);
    for (const char* line : {"HandleRewardBasedVideoOpened event received",
                             "HandleRewardBasedVideoStarted event received",
                             "HandleRewardBasedVideoRewarded event received for 1 Reward",
                             "HandleRewardBasedVideoClosed event received"})
        EXPECT_EQ(LogCount(line), 1) << line;
    t.world.Step(30);
    EXPECT_GT(music.time(), played) << "the music goes on";
}

TEST_F(AdScreenTest, ClosedBeforeItsEndARewardedVideoPaysNothingAndReportsNoSkip) {
    ShopDouble* shop = Shop(AdFill::Ready);
    ads->ShowRewardedVideoOnPriority(Priority::PrimaryFirst);
    // 4 s of 15 s, so the reward has not been earned when the ad is closed.
    t.world.StepSeconds(4.0f);
    EXPECT_EQ(engine::ui::Click(t.world, AdScreen::kClosePath), engine::ClickResult::Clicked);
    t.world.Step(3);
    EXPECT_EQ(shop->rewards, 0);
    EXPECT_EQ(shop->watchFullVideo, 0) << "the primary network never reports skipped";
    EXPECT_EQ(LogCount("HandleRewardBasedVideoClosed event received"), 1);
    EXPECT_EQ(t.world.time().timeScale, 1.0f);
}

TEST_F(AdScreenTest, ASkippedSecondaryVideoReportsSkipped) {
    // With Skip the primary network has no fill: the secondary one answers.
    ShopDouble* shop = Shop(AdFill::Skip);
    ads->ShowRewardedVideoOnPriority(Priority::PrimaryFirst);
    ASSERT_TRUE(Screen().showing());
    EXPECT_EQ(Screen().current().network, "secondary");
    EXPECT_FALSE(Shown(AdScreen::kClosePath)) << "no closing before the end";
    ASSERT_TRUE(Shown(AdScreen::kSkipPath));
    // The button is visible during the wait but does not take clicks, hence NotInteractable and
    // not Hidden.
    EXPECT_EQ(engine::ui::Click(t.world, AdScreen::kSkipPath), engine::ClickResult::NotInteractable)
        << "not yet";
    t.world.StepSeconds(AdScreen::kSkipAfter + 0.1f);
    EXPECT_EQ(engine::ui::Click(t.world, AdScreen::kSkipPath), engine::ClickResult::Clicked);
    t.world.Step(2);
    EXPECT_EQ(shop->watchFullVideo, 1);
    EXPECT_EQ(shop->rewards, 0);
    EXPECT_EQ(LogCount("The ad was skipped before reaching the end."), 1);
}

TEST_F(AdScreenTest, WhatEachNetworkOffersOnTheScreen) {
    // One row for each kind of ad a network can put up: its title, whether it can be closed from
    // the start, whether it can ever be skipped, and its length.
    struct Case {
        const char* name;
        AdFill fill;
        bool rewarded;  // else the end-of-mission interstitial
        const char* title;
        bool closeAtOnce;
        bool skip;
        float seconds;
    } cases[] = {
        {"primary interstitial", AdFill::Ready, false, "Advertisement", false, false,
         AdScreen::kInterstitialSeconds},
        {"primary rewarded", AdFill::Ready, true, "Rewarded video", true, false,
         AdScreen::kRewardedSeconds},
        {"secondary rewarded, fill ready", AdFill::Late, true, "Rewarded video", false, false,
         AdScreen::kRewardedSeconds},
        {"secondary rewarded, fill skip", AdFill::Skip, true, "Rewarded video", false, true,
         AdScreen::kRewardedSeconds},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AdsWorld local;
        AdsManager& a = local.Start(c.fill, AdViewer::Person);
        if (c.rewarded) {
            a.ShowRewardedVideoOnPriority(Priority::PrimaryFirst);
            // Late: the secondary video is ready some frames after it is asked for.
            for (int i = 0; i < 200 && !AdScreen::Of(local.W()).showing(); ++i) local.W().Step(1);
        } else {
            a.ShowAlternateAd();
        }
        AdScreen& screen = AdScreen::Of(local.W());
        ASSERT_TRUE(screen.showing());
        EXPECT_EQ(local.W()
                      .FindByPath("AdScreen/Screen/Video/Title")
                      ->GetComponent<engine::Text>()
                      ->text(),
                  c.title);
        // Asked before any further time passes, as each ad can be closed once it has ended.
        EXPECT_EQ(screen.canClose(), c.closeAtOnce);
        EXPECT_FLOAT_EQ(screen.current().seconds, c.seconds);
        // Just past the skip wait of 5 s. The 5 s interstitial is already over by then, while the
        // 15 s videos are still playing.
        local.W().StepSeconds(AdScreen::kSkipAfter + 0.1f);
        EXPECT_EQ(screen.canSkip(), c.skip);
        // A whole ad length on top of the time already stepped, so even the longest one has ended:
        // 5.1 s and 15 s make 20.1 s.
        local.W().StepSeconds(c.seconds);
        EXPECT_TRUE(screen.canClose()) << "every ad can be closed at its end";
        EXPECT_FALSE(screen.canSkip());
        EXPECT_EQ(engine::ui::Click(local.W(), AdScreen::kClosePath), engine::ClickResult::Clicked);
        EXPECT_FALSE(screen.showing());
    }
}

TEST_F(AdScreenTest, NothingOnTheScreenCoversAnotherOnWideOrNarrowScreens) {
    Shop(AdFill::Skip);
    t.world.Step();
    ASSERT_TRUE(ShowSkippableVideo());
    t.world.Step();
    ASSERT_TRUE(Shown(AdScreen::kSkipPath));
    // The parts are measured without asking whether they are showing, so two that never appear
    // together must still keep apart.
    const char* parts[] = {"Video", "Countdown", "Track", "Close", "Skip"};
    // The shapes are 16:9, 4:3 and 20:9, so the layout is tried on both sides of the usual width.
    for (const glm::vec2 screen :
         {glm::vec2{1280, 720}, glm::vec2{960, 720}, glm::vec2{2400, 1080}}) {
        std::vector<engine::Rect> rects;
        for (const char* part : parts) {
            const engine::GameObject* go =
                t.world.FindByPath(std::string("AdScreen/Screen/") + part);
            ASSERT_NE(go, nullptr) << part;
            rects.push_back(go->GetComponent<engine::RectTransform>()->ScreenRect(screen));
        }
        // Starting j after i compares each pair once: five parts give ten pairs on each screen.
        for (size_t i = 0; i < rects.size(); ++i)
            for (size_t j = i + 1; j < rects.size(); ++j) {
                const engine::Rect& a = rects[i];
                const engine::Rect& b = rects[j];
                // Two rectangles overlap only if their ranges cross on both axes. The comparisons
                // are strict, so parts that merely touch, one ending at x = 100 and the next
                // starting there, pass.
                const bool overlap = a.min().x < b.max().x && b.min().x < a.max().x &&
                                     a.min().y < b.max().y && b.min().y < a.max().y;
                EXPECT_FALSE(overlap)
                    << parts[i] << " and " << parts[j] << " on " << screen.x << " x " << screen.y;
            }
    }
}

TEST_F(AdScreenTest, AnInterstitialClosesAfterItsCountdownAndTheMissionClockWaits) {
    Shop(AdFill::Ready);
    ads->ShowAlternateAd();
    ASSERT_TRUE(Screen().showing());
    EXPECT_FALSE(Shown(AdScreen::kClosePath));
    EXPECT_EQ(Countdown(), "Ad ends in 5 s");
    // Compared for exact equality below, which works because a time scale of 0 adds exactly
    // nothing in each frame.
    const double gameTime = t.world.time().time;
    t.world.StepSeconds(5.05f);
    EXPECT_EQ(t.world.time().time, gameTime) << "no game time passes under the ad";
    ASSERT_TRUE(Shown(AdScreen::kClosePath));
    EXPECT_EQ(engine::ui::Click(t.world, AdScreen::kClosePath), engine::ClickResult::Clicked);
    t.world.Step(2);
    EXPECT_EQ(LogCount("HandleInterstitialOpened event received"), 1);
    EXPECT_EQ(LogCount("HandleInterstitialClosed event received"), 1);
    EXPECT_GT(t.world.time().time, gameTime);
}

TEST_F(AdScreenTest, TheSimulatedViewerWatchesToTheEndOrSkipsAsTheFillSays) {
    struct Case {
        AdFill fill;
        // The counts expected in the shop's rewards and watchFullVideo; in each row one is 1 and
        // the other 0.
        int rewards, skipped;
        float seconds;  // until the answer
    } cases[] = {{AdFill::Ready, 1, 0, AdScreen::kRewardedSeconds},
                 {AdFill::Skip, 0, 1, AdScreen::kSkipAfter}};
    for (const Case& c : cases) {
        SCOPED_TRACE(kit::ToString(c.fill));
        AdsWorld local;
        AdsManager& a = local.Start(c.fill, AdViewer::Simulated);
        ShopDouble& shop = *local.shop;
        a.ShowRewardedVideoOnPriority(Priority::PrimaryFirst);
        ASSERT_TRUE(AdScreen::Of(local.W()).showing());
        // Half a second before the expected answer, then half a second after it: 14.5 s and 15.5 s
        // for the watched video, 4.5 s and 5.5 s for the skipped one.
        local.W().StepSeconds(c.seconds - 0.5f);
        EXPECT_TRUE(AdScreen::Of(local.W()).showing()) << "still on";
        local.W().StepSeconds(1.0f);
        EXPECT_FALSE(AdScreen::Of(local.W()).showing());
        local.W().Step(3);
        EXPECT_EQ(shop.rewards, c.rewards);
        EXPECT_EQ(shop.watchFullVideo, c.skipped);
    }
}

TEST_F(AdScreenTest, UnderAVideoTheLabelsChangeOnlyWithTheirNumbersAndNoFrameAllocates) {
    Shop(AdFill::Ready);
    // Brings the screen up before the counting starts, so what it allocates while being set up is
    // not charged to the frames under the ad.
    Screen();
    t.world.Step();  // the screen's first frame, that lists it for updates
    ASSERT_TRUE(ShowSkippableVideo());
    const engine::Text& skip =
        *t.world.FindByPath("AdScreen/Screen/Skip/Label")->GetComponent<engine::Text>();
    // Each text the labels showed, in order, taken between the frames.
    std::vector<std::string> countdowns{Countdown()}, skips{skip.text()};
    long allocations = 0;
    int frames = 0;
    // Runs half a second past the end of the 10 s video, so the change to the finished label falls
    // inside the measured frames.
    while (Screen().elapsed() < AdScreen::kVideoSeconds + 0.5f) {
        // Only the step lies between the two readings. The strings and vectors this test builds
        // for itself allocate too, and must stay outside them.
        const long before = bench::allocations.load();
        t.world.Step();
        allocations += bench::allocations.load() - before;
        ++frames;
        if (Countdown() != countdowns.back()) countdowns.push_back(Countdown());
        // The skip label is read only while its button shows, since the button goes away when the
        // video ends.
        if (Shown(AdScreen::kSkipPath) && skip.text() != skips.back()) skips.push_back(skip.text());
    }
    // Seconds are rounded up, so the last part of the video reads "1 s" and no "0 s" appears: ten
    // numbers and the closing text. A text repeated out of turn would also break the match.
    EXPECT_EQ(countdowns, (std::vector<std::string>{
                              "Video ends in 10 s", "Video ends in 9 s", "Video ends in 8 s",
                              "Video ends in 7 s", "Video ends in 6 s", "Video ends in 5 s",
                              "Video ends in 4 s", "Video ends in 3 s", "Video ends in 2 s",
                              "Video ends in 1 s", "Video finished"}));
    EXPECT_EQ(skips, (std::vector<std::string>{"Skip in 5 s", "Skip in 4 s", "Skip in 3 s",
                                               "Skip in 2 s", "Skip in 1 s", "Skip >>"}));
    EXPECT_FALSE(Shown(AdScreen::kSkipPath)) << "no skipping a finished video";
    // 10.5 s at 60 frames a second is about 630 frames. Without this check a loop that ended early
    // could report zero allocations having measured almost nothing.
    EXPECT_GT(frames, 600);
    EXPECT_EQ(allocations, 0) << "over " << frames << " frames under the ad";
}

TEST_F(AdScreenTest, HeadlessNoScreenIsMadeAndTheNetworksKeepTheirTiming) {
    // ShowOnScreen is not called here, which is what makes this run headless.
    ShopDouble* shop = OpenScene(4, true);
    AdsManager& a = CreateAds();
    t.world.Step(2);
    a.ShowRewardedVideoOnPriority(Priority::PrimaryFirst);
    EXPECT_EQ(t.world.time().timeScale, 1.0f);
    // Six frames are a tenth of a second, so the reward comes without the 15 s countdown of the
    // drawn ad.
    t.world.Step(6);
    EXPECT_EQ(shop->rewards, 1);
    // Looked up by path and not through AdScreen::Of, so the check itself plays no part in whether
    // a screen exists.
    EXPECT_EQ(t.world.FindByPath("AdScreen"), nullptr);
}

}  // namespace

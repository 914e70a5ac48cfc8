/*
 * Tests the simulated secondary ad network, which works with named placements instead of ad
 * objects. A test initialises the network, asks IsReady until a placement has content, fetches
 * that content and shows it, and the result reaches the callback through DispatchEvents in a later
 * frame. Asking matters, since in Late mode the wait for a placement starts with the first
 * question about it. As in the world loop, Frame steps first and dispatches second. The results
 * list collects what the callbacks received, in order.
 */
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kits/services/AdFill.h"
#include "kits/services/SecondaryAdNetwork.h"
#include "support/TestWorld.h"

namespace {

using kit::AdFill;
using kit::AdShowResult;
using kit::SecondaryAdNetwork;

class SecondaryAdNetworkTest : public ::testing::Test {
protected:
    void Frame(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            t.world.Step();
            net.DispatchEvents();
        }
    }
    // Shows the placement's content with a callback that records the result.
    void ShowWithCallback(const std::string& placement) {
        // The content handle is local and gone when this returns, while the result arrives frames
        // later in the fixture's results. A failed ASSERT leaves just this helper, not the calling
        // test.
        auto content = net.GetPlacementContent(placement);
        ASSERT_NE(content, nullptr);
        kit::SecondaryShowAdContent* ad = content->AsShowAdContent();
        ASSERT_NE(ad, nullptr);
        ad->Show([this](AdShowResult r) { results.push_back(r); });
    }
    // Frames until the placement is ready, asking every frame; -1 if not within `limit`.
    int FramesUntilReady(const std::string& placement, int limit) {
        // The first question comes before any frame, so 0 means ready at once. With the limit
        // included, it asks up to limit + 1 times.
        for (int i = 0; i <= limit; ++i) {
            if (net.IsReady(placement)) return i;
            Frame();
        }
        return -1;
    }

    test::TestWorld t;
    SecondaryAdNetwork net{t.world};
    std::vector<AdShowResult> results;
};

// A fill with the wait and the show result it must lead to. No result means that there is nothing
// to show.
struct ModeCase {
    AdFill fill;
    int framesUntilReady;  // -1: never
    std::optional<AdShowResult> result;
};

class SecondaryModeTest : public SecondaryAdNetworkTest,
                          public ::testing::WithParamInterface<ModeCase> {};

TEST_P(SecondaryModeTest, ReadinessAndTheShowResultFollowTheFill) {
    const ModeCase& c = GetParam();
    net.SetFill(c.fill);
    net.SetLateFrames(30);
    Frame();
    net.Initialize("sim-game", false);
    // This is also the first question about the placement, so in Late mode the countdown begins
    // here.
    EXPECT_FALSE(net.IsReady("rewardedVideo")) << "not in the frame it was initialised";
    Frame();
    // In Late mode with 30 frames, one frame has passed since the first question, so this returns
    // 29 and the comparison adds it back. Ready returns 0, which becomes 1.
    const int waited = FramesUntilReady("rewardedVideo", 100);
    // Counted from the first question, one frame ago.
    EXPECT_EQ(waited < 0 ? -1 : waited + 1, c.framesUntilReady);
    // With None the placement never gets ready, so the show half of the test does not apply.
    if (!c.result) return;

    ShowWithCallback("rewardedVideo");
    EXPECT_TRUE(net.showing());
    net.DispatchEvents();
    EXPECT_TRUE(results.empty()) << "no answer in the frame of the call";
    // One frame more than the length of the video, so that the result is in by then.
    Frame(SecondaryAdNetwork::kDefaultVideoFrames + 1);
    EXPECT_EQ(results, std::vector<AdShowResult>{*c.result});
    EXPECT_FALSE(net.showing());
    EXPECT_EQ(net.ShowsOf("rewardedVideo"), 1);
}

INSTANTIATE_TEST_SUITE_P(Fills, SecondaryModeTest,
                         ::testing::Values(ModeCase{AdFill::Ready, 1, AdShowResult::Finished},
                                           ModeCase{AdFill::Skip, 1, AdShowResult::Skipped},
                                           ModeCase{AdFill::Late, 30, AdShowResult::Finished},
                                           ModeCase{AdFill::None, -1, std::nullopt}),
                         [](const auto& info) {
                             // The name of the fill becomes the test name, which must be made of
                             // characters gtest accepts.
                             return std::string(kit::ToString(info.param.fill));
                         });

TEST_F(SecondaryAdNetworkTest, LateReadinessCountsFromTheFirstQuestionPerPlacement) {
    net.SetFill(AdFill::Late);
    net.SetLateFrames(10);
    net.Initialize("sim-game", false);
    // Counting frames from the start, video is first asked about at 50 and rewardedVideo at 55.
    // With a wait of 10 they get ready at 60 and 65, so at 60 only the first one is.
    Frame(50);  // nobody asks: nothing counts down
    EXPECT_FALSE(net.IsReady("video"));
    Frame(5);
    EXPECT_FALSE(net.IsReady("rewardedVideo"));
    Frame(5);
    EXPECT_TRUE(net.IsReady("video"));
    EXPECT_FALSE(net.IsReady("rewardedVideo"));
    Frame(5);
    EXPECT_TRUE(net.IsReady("rewardedVideo"));
}

TEST_F(SecondaryAdNetworkTest, ShowingWhatIsNotReadyOrDuringAnotherVideoFails) {
    net.SetFill(AdFill::None);
    net.Initialize("sim-game", false);
    Frame();
    // The helper asserts that content exists, so a placement that is not ready still gives some.
    // Showing it answers Failed in the next frame.
    ShowWithCallback("video");
    Frame();
    EXPECT_EQ(results, std::vector<AdShowResult>{AdShowResult::Failed});

    results.clear();
    net.SetFill(AdFill::Ready);
    ShowWithCallback("rewardedVideo");
    // Asked for while the first video is playing. Its failure is reported before the first one
    // finishes, so Failed comes first in the list.
    ShowWithCallback("video");
    Frame(3);
    EXPECT_EQ(results, (std::vector<AdShowResult>{AdShowResult::Failed, AdShowResult::Finished}));
    // Neither of the two failed shows counts as a video shown.
    EXPECT_EQ(net.videosShown(), 1);
}

TEST_F(SecondaryAdNetworkTest, ShowingWithoutACallbackStillPlaysTheVideo) {
    net.Initialize("sim-game", true);
    EXPECT_TRUE(net.testMode());
    Frame();
    auto content = net.GetPlacementContent("video");
    ASSERT_TRUE(content && content->ready());
    // The callback is optional; the show must still run to its end and be counted for the
    // placement.
    content->AsShowAdContent()->Show();
    EXPECT_TRUE(net.showing());
    Frame(3);
    EXPECT_FALSE(net.showing());
    EXPECT_EQ(net.ShowsOf("video"), 1);
}

TEST_F(SecondaryAdNetworkTest, WithoutAGameIdNothingIsEverReadyAndOneLineSaysSo) {
    net.Initialize("", false);
    for (int i = 0; i < 10; ++i) {
        EXPECT_FALSE(net.IsReady("rewardedVideo"));
        Frame();
    }
    // Without a game id there is no content object at all, unlike a placement that is merely not
    // ready.
    EXPECT_EQ(net.GetPlacementContent("rewardedVideo"), nullptr);
    // Ten questions and a request for content leave a single line in the log.
    ASSERT_EQ(t.world.log.Lines().size(), 1u);
    EXPECT_NE(t.world.log.Lines()[0].text.find("without a game id"), std::string::npos);
}

TEST_F(SecondaryAdNetworkTest, ContentKeptAfterTheNetworkGoesShowsNothing) {
    auto other = std::make_unique<SecondaryAdNetwork>(t.world);
    other->Initialize("sim-game", false);
    auto content = other->GetPlacementContent("video");
    other.reset();
    // The content must notice by itself that its network is gone, since the game may hold on to
    // it.
    EXPECT_FALSE(content->ready());
    bool called = false;
    // The callback is not called, not even with Failed, so a caller cannot count on an answer
    // after the network has gone.
    content->AsShowAdContent()->Show([&](AdShowResult) { called = true; });
    EXPECT_FALSE(called);
}

}  // namespace

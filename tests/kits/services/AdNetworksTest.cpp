/*
 * Checks how ad events reach their handlers and how a world's pair of ad networks is served,
 * replaced and traced. The tests get the pair from AdNetworks::Of, where a simulator stands behind
 * each network at first. SetPrimary takes ownership of a real network and drops the simulator it
 * replaces. Stepping the world and then calling DispatchEvents moves a simulated ad forward, so
 * the trace test repeats the two in that order.
 */
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kits/services/AdEvent.h"
#include "kits/services/AdNetworks.h"
#include "kits/services/PrimaryAdNetwork.h"
#include "kits/services/SecondaryAdNetwork.h"
#include "support/TestWorld.h"

namespace {

TEST(AdEventTest, HandlersRunInOrderAndChangesDuringARaiseCountFromTheNext) {
    kit::AdEvent<int> event;
    std::vector<std::string> calls;
    // Declared ahead because the handler needs its own id, which is known only once Subscribe
    // returns. The capture by reference lets it read the id later.
    int second = 0;
    event.Subscribe([&](int v) { calls.push_back("first " + std::to_string(v)); });
    second = event.Subscribe([&](int v) {
        calls.push_back("second " + std::to_string(v));
        // The handler goes on using its captures after it removes itself, so the event must keep a
        // running handler alive until it returns.
        event.Unsubscribe(second);
        event.Subscribe([&](int w) { calls.push_back("late " + std::to_string(w)); });
    });
    event.Raise(1);
    event.Raise(2);
    // "late 1" is missing because a handler added during a raise waits for the next one, and
    // "second 2" because the removal holds by then.
    EXPECT_EQ(calls, (std::vector<std::string>{"first 1", "second 1", "first 2", "late 2"}));
    // The first handler and the late one remain.
    EXPECT_EQ(event.subscriberCount(), 2u);
}

// A network that only counts what it is asked; stands for a vendor's SDK.
class CountingPrimary final : public kit::PrimaryAds {
public:
    int dispatches = 0;
    void Initialize(const std::string&) override {}
    std::shared_ptr<kit::PrimaryBanner> CreateBanner(const std::string&, kit::BannerSize,
                                                     kit::BannerPosition) override {
        // No test here asks this network for an ad, so null is enough.
        return nullptr;
    }
    std::shared_ptr<kit::PrimaryInterstitial> CreateInterstitial(const std::string&) override {
        return nullptr;
    }
    std::shared_ptr<kit::PrimaryRewardedVideo> RewardedVideo() override { return nullptr; }
    void DispatchEvents() override { ++dispatches; }
};

TEST(AdNetworksTest, TheSimulatorsServeUntilARealNetworkReplacesOne) {
    test::TestWorld t;
    kit::AdNetworks& ads = kit::AdNetworks::Of(t.world);
    ASSERT_NE(ads.primarySimulator(), nullptr);
    ASSERT_NE(ads.secondarySimulator(), nullptr);
    // Comparing addresses proves that the simulator itself is the network in use, not a copy.
    EXPECT_EQ(&ads.primary(), ads.primarySimulator());
    ads.SetFill(kit::AdFill::Ready);
    EXPECT_EQ(ads.primarySimulator()->fill(), kit::AdFill::Ready);

    auto real = std::make_unique<CountingPrimary>();
    // The plain pointer is taken before the move empties the unique_ptr; it is good for as long as
    // the networks keep the object.
    CountingPrimary* counting = real.get();
    ads.SetPrimary(std::move(real));
    // With a real network in place there is no simulator to return, so callers have to expect
    // null.
    EXPECT_EQ(ads.primarySimulator(), nullptr);
    EXPECT_EQ(&ads.primary(), counting);
    ads.SetFill(kit::AdFill::None);  // only the simulator left is told
    EXPECT_EQ(ads.secondarySimulator()->fill(), kit::AdFill::None);
    ads.DispatchEvents();
    EXPECT_EQ(counting->dispatches, 1);
}

struct RunModeCase {
    kit::AdFill mode;  // --ads
    kit::AdFill primary;
    kit::AdFill secondary;
};

// GoogleTest finds this overload by the argument's type and prints the mode's name in place of raw
// bytes.
void PrintTo(const RunModeCase& c, std::ostream* os) {
    *os << kit::ToString(c.mode);
}

class AdRunModeTest : public testing::TestWithParam<RunModeCase> {};

// The modes about the secondary network's videos leave the primary without
// fill: a rewarded request asks the primary first and would never reach them.
TEST_P(AdRunModeTest, EachModeFillsTheTwoNetworksSoItsVideosAreReached) {
    const RunModeCase& c = GetParam();
    test::TestWorld t;
    kit::AdNetworks& ads = kit::AdNetworks::Of(t.world);
    ads.SetFill(c.mode);
    EXPECT_EQ(ads.primarySimulator()->fill(), c.primary);
    EXPECT_EQ(ads.secondarySimulator()->fill(), c.secondary);
}

// GoogleTest needs test names that are unique and made of letters, digits and underscores, so the
// mode names must be too.
INSTANTIATE_TEST_SUITE_P(
    Modes, AdRunModeTest,
    testing::Values(RunModeCase{kit::AdFill::Ready, kit::AdFill::Ready, kit::AdFill::Ready},
                    RunModeCase{kit::AdFill::None, kit::AdFill::None, kit::AdFill::None},
                    RunModeCase{kit::AdFill::Skip, kit::AdFill::None, kit::AdFill::Skip},
                    RunModeCase{kit::AdFill::Late, kit::AdFill::None, kit::AdFill::Late}),
    [](const auto& info) { return std::string(kit::ToString(info.param.mode)); });

TEST(AdNetworksTest, TheTraceFollowsWhatTheNetworksDo) {
    test::TestWorld t;
    std::vector<std::string> trace;
    t.world.trace = [&](std::string_view line) { trace.emplace_back(line); };
    kit::AdNetworks& ads = kit::AdNetworks::Of(t.world);
    ads.primary().Initialize("sim-app");
    ads.secondary().Initialize("sim-game", false);
    auto video = ads.primary().RewardedVideo();
    video->LoadAd({}, "sim-rewarded");
    // The load completes over a step and a dispatch, so both come before Show.
    t.world.Step();
    ads.DispatchEvents();
    video->Show();
    ads.secondary().GetPlacementContent("video")->AsShowAdContent()->Show();
    // Four rounds carry both videos to their end.
    for (int i = 0; i < 4; ++i) {
        t.world.Step();
        ads.DispatchEvents();
    }
    const std::vector<std::string> expected = {
        "ads: primary rewarded video loaded",   "ads: primary rewarded video shown",
        "ads: secondary video shown",           "ads: primary rewarded video opening",
        "ads: primary rewarded video started",  "ads: secondary video finished",
        "ads: primary rewarded video rewarded", "ads: primary rewarded video closed"};
    // The whole list is compared, so an extra line or a changed order between the two networks
    // fails too.
    EXPECT_EQ(trace, expected);
}

}  // namespace

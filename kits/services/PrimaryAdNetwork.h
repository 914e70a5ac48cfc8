#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "kits/services/AdFill.h"
#include "kits/services/AdScreen.h"
#include "kits/services/PrimaryAds.h"

namespace engine {
class World;
}

namespace kit {

namespace detail {
class PrimarySimAd;
}

// A deterministic stand-in for the primary ad network. Every event comes
// from DispatchEvents at least one frame after the call that caused it:
// a load that fills answers on the next frame; one that does not (the fill
// is None) fails with "No fill." only `failedLoadDelay` seconds of real
// time later, as a real network takes its time to give up (a game that
// retries at once then asks every couple of seconds, not every frame);
// a shown rewarded video opens on the next frame, starts
// on the one after, pays after `videoFrames` more and closes a frame later;
// a shown interstitial opens and then closes. The simulated user never taps
// a banner. A missing application or ad unit id loads nothing and says so
// once in the log. On a screen (ShowOnScreen) a shown video is drawn by the
// AdScreen instead and ends when it is closed there: an interstitial's close
// comes after its countdown; a rewarded video can be closed at any time but
// pays only when closed after its countdown (this network never reports
// skipped), raising "rewarded" and "closed" as it does without a screen.
class PrimaryAdNetwork final : public PrimaryAds {
public:
    static constexpr std::string_view kNoFillMessage = "No fill.";
    static constexpr int kDefaultVideoFrames = 1;
    static constexpr double kDefaultFailedLoadDelay = 2.0;  // seconds of real time
    static constexpr double kRewardAmount = 1.0;
    static constexpr std::string_view kRewardType = "Reward";

    explicit PrimaryAdNetwork(engine::World& world, AdFill fill = AdFill::Ready);
    ~PrimaryAdNetwork() override;

    void Initialize(const std::string& appId) override;
    std::shared_ptr<PrimaryBanner> CreateBanner(const std::string& adUnitId, BannerSize size,
                                                BannerPosition position) override;
    std::shared_ptr<PrimaryInterstitial> CreateInterstitial(const std::string& adUnitId) override;
    std::shared_ptr<PrimaryRewardedVideo> RewardedVideo() override;
    void DispatchEvents() override;

    // --- Simulator controls (command line, tests) -------------------------
    void SetFill(AdFill fill) { fill_ = fill; }
    AdFill fill() const { return fill_; }
    // Frames a shown rewarded video plays between "started" and "rewarded".
    void SetVideoFrames(int frames) { videoFrames_ = frames < 0 ? 0 : frames; }
    // How many "rewarded" events one shown video raises (1; a test may ask
    // for a network that repeats itself).
    void SetRewardsPerShow(int count) { rewardsPerShow_ = count < 0 ? 0 : count; }
    // Shown videos are drawn on the world's AdScreen from now on.
    void ShowOnScreen(AdViewer viewer) {
        onScreen_ = true;
        viewer_ = viewer;
    }
    bool onScreen() const { return onScreen_; }
    // Seconds of real time before a load that does not fill fails (never
    // sooner than the next frame).
    void SetFailedLoadDelay(double seconds) { failedLoadDelay_ = seconds < 0.0 ? 0.0 : seconds; }
    double failedLoadDelay() const { return failedLoadDelay_; }

    // --- What happened so far ----------------------------------------------
    bool initialized() const { return !appId_.empty(); }
    const std::string& appId() const { return appId_; }
    int bannersShown() const { return bannersShown_; }
    int interstitialsShown() const { return interstitialsShown_; }
    int rewardedVideosShown() const { return rewardedShown_; }
    int loadsRequested() const { return loadsRequested_; }
    // The request of the latest load that reached the network.
    const PrimaryAdRequest& lastRequest() const { return lastRequest_; }
    const std::string& lastAdUnitId() const { return lastAdUnitId_; }
    // Events waiting for a later frame.
    size_t pendingEvents() const { return queue_.size(); }

    // --- Used by the simulated ad objects ----------------------------------
    enum class Event : uint8_t { Loaded, FailedToLoad, Opening, Started, Rewarded, Closed };
    // False (nothing will come) when the network or the unit id is missing.
    bool BeginLoad(detail::PrimarySimAd& ad, const PrimaryAdRequest& request);
    // Raised `framesFromNow` frames from now (at least 1), and not before
    // `realSecondsFromNow` seconds of real time have passed.
    void Post(const std::shared_ptr<detail::PrimarySimAd>& ad, Event event, int framesFromNow,
              std::string_view message = {}, double realSecondsFromNow = 0.0);
    void CountShown(detail::PrimarySimAd& ad);
    // Puts `ad` on the screen; false when there is no screen to use (or an
    // ad is up already), and the caller keeps to its frame timing.
    bool Present(AdOnScreen ad);
    int videoFrames() const { return videoFrames_; }
    int rewardsPerShow() const { return rewardsPerShow_; }
    void Trace(const detail::PrimarySimAd& ad, Event event) const;

private:
    struct Pending {
        uint64_t due = 0;        // first frame it may be raised in
        double notBefore = 0.0;  // and the real time (unscaled) it waits for
        Event event = Event::Loaded;
        std::weak_ptr<detail::PrimarySimAd> ad;
        std::string_view message;  // static text
    };

    engine::World& world_;
    // Ad objects reach the network through this; it reads null once the
    // network is gone.
    std::shared_ptr<PrimaryAdNetwork*> self_;
    AdFill fill_;
    int videoFrames_ = kDefaultVideoFrames;
    int rewardsPerShow_ = 1;
    double failedLoadDelay_ = kDefaultFailedLoadDelay;
    bool onScreen_ = false;
    AdViewer viewer_ = AdViewer::Person;
    std::string appId_;
    bool toldNoAppId_ = false;
    bool toldNoUnitId_[3] = {false, false, false};
    std::shared_ptr<detail::PrimarySimAd> rewarded_;
    std::vector<Pending> queue_;
    std::vector<Pending> firing_;
    PrimaryAdRequest lastRequest_;
    std::string lastAdUnitId_;
    int bannersShown_ = 0;
    int interstitialsShown_ = 0;
    int rewardedShown_ = 0;
    int loadsRequested_ = 0;
};

}  // namespace kit

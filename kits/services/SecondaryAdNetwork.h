#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "kits/services/AdFill.h"
#include "kits/services/AdScreen.h"
#include "kits/services/SecondaryAds.h"

namespace engine {
class World;
}

namespace kit {

namespace detail {
class SecondarySimContent;
}

// A deterministic stand-in for the secondary ad network. Once initialised
// with a game id, every placement is ready from the next frame on (fill
// Ready or Skip), never (None), or `lateFrames` after the first time it is
// asked about (Late). A shown video plays for `videoFrames` frames and its
// callback reports Finished, or Skipped with the fill Skip. Showing content
// that is not ready, or while another video plays, reports Failed a frame
// later. A missing game id makes nothing ready and says so once in the log.
// On a screen (ShowOnScreen) a shown video is drawn by the AdScreen and
// reports when it is closed there: Finished at the end of its countdown, or
// Skipped from its skip control, which this network offers on every
// placement but the rewarded one (kRewardedPlacement) and, with the fill
// Skip, on that one too.
class SecondaryAdNetwork final : public SecondaryAds {
public:
    static constexpr int kDefaultLateFrames = 90;
    static constexpr int kDefaultVideoFrames = 1;
    // The placement set up for rewarded videos: played to the end, no skip.
    static constexpr std::string_view kRewardedPlacement = "rewardedVideo";

    explicit SecondaryAdNetwork(engine::World& world, AdFill fill = AdFill::Ready);
    ~SecondaryAdNetwork() override;

    void Initialize(const std::string& gameId, bool testMode) override;
    bool IsReady(std::string_view placementId) override;
    std::shared_ptr<SecondaryPlacementContent> GetPlacementContent(
        std::string_view placementId) override;
    void DispatchEvents() override;

    // --- Simulator controls (command line, tests) -------------------------
    void SetFill(AdFill fill) { fill_ = fill; }
    AdFill fill() const { return fill_; }
    void SetLateFrames(int frames) { lateFrames_ = frames < 0 ? 0 : frames; }
    void SetVideoFrames(int frames) { videoFrames_ = frames < 0 ? 0 : frames; }
    // Shown videos are drawn on the world's AdScreen from now on.
    void ShowOnScreen(AdViewer viewer) {
        onScreen_ = true;
        viewer_ = viewer;
    }
    bool onScreen() const { return onScreen_; }

    // --- What happened so far ----------------------------------------------
    bool initialized() const { return !gameId_.empty(); }
    const std::string& gameId() const { return gameId_; }
    bool testMode() const { return testMode_; }
    bool showing() const { return showing_; }
    // Videos that started playing, per placement.
    int ShowsOf(std::string_view placementId) const;
    int videosShown() const { return videosShown_; }
    size_t pendingEvents() const { return queue_.size(); }

    // --- Used by the simulated contents ------------------------------------
    // Ready as IsReady says, without counting as being asked.
    bool ReadyNow(size_t placement) const;
    void Show(size_t placement, SecondaryShowAdContent::FinishCallback finished);

private:
    struct Placement {
        std::string id;
        uint64_t firstAsked = 0;  // frame of the first IsReady; 0 = not asked yet
        int shows = 0;
        std::shared_ptr<detail::SecondarySimContent> content;
    };
    struct Pending {
        uint64_t due = 0;
        size_t placement = 0;
        AdShowResult result = AdShowResult::Failed;
        bool endsVideo = false;  // the playing video is over
        SecondaryShowAdContent::FinishCallback finished;
    };

    Placement* FindPlacement(std::string_view id);
    Placement& PlacementFor(std::string_view id);
    void Post(size_t placement, AdShowResult result, int framesFromNow, bool endsVideo,
              SecondaryShowAdContent::FinishCallback finished);

    engine::World& world_;
    std::shared_ptr<SecondaryAdNetwork*> self_;  // null once the network is gone
    AdFill fill_;
    int lateFrames_ = kDefaultLateFrames;
    int videoFrames_ = kDefaultVideoFrames;
    std::string gameId_;
    bool testMode_ = false;
    uint64_t initFrame_ = 0;
    bool toldNoGameId_ = false;
    bool showing_ = false;
    bool onScreen_ = false;
    AdViewer viewer_ = AdViewer::Person;
    int videosShown_ = 0;
    std::vector<Placement> placements_;
    std::vector<Pending> queue_;
    std::vector<Pending> firing_;
};

}  // namespace kit

/*
 * Simulates video ads by placement id, turning each show into a result that is delivered on a
 * later frame. Content objects reach the network through a shared pointer cell and name their
 * placement by index. Show either hands the video to the AdScreen or times it in frames; both ways
 * end in Post, whose queue DispatchEvents empties as entries fall due. The showing_ flag is raised
 * in Show and lowered only in DispatchEvents, so a second show fails until the first one's result
 * is delivered.
 */
#include "kits/services/SecondaryAdNetwork.h"

#include "kits/services/DueEvents.h"

#include <fmt/format.h>

#include "engine/core/World.h"

namespace kit {

SecondaryPlacementContent::~SecondaryPlacementContent() = default;
SecondaryAds::~SecondaryAds() = default;

namespace detail {

// A placement's content: always a show-ad content in the simulator.
class SecondarySimContent final : public SecondaryShowAdContent {
public:
    // The index stays valid because placements are only ever appended, never removed or reordered.
    SecondarySimContent(std::shared_ptr<SecondaryAdNetwork*> network, size_t placement)
        : network_(std::move(network)), placement_(placement) {}

    bool ready() const override {
        // The cell is read on every call, as the game may hold this content longer than the
        // network lives. After that it is not ready, and Show does nothing, not even running the
        // callback.
        SecondaryAdNetwork* n = *network_;
        return n && n->ReadyNow(placement_);
    }
    void Show() override { Show(nullptr); }
    void Show(FinishCallback finished) override {
        if (SecondaryAdNetwork* n = *network_) n->Show(placement_, std::move(finished));
    }

private:
    std::shared_ptr<SecondaryAdNetwork*> network_;
    size_t placement_;
};

}  // namespace detail

namespace {

const char* ResultName(AdShowResult result) {
    switch (result) {
        case AdShowResult::Failed:
            return "failed";
        case AdShowResult::Skipped:
            return "skipped";
        case AdShowResult::Finished:
            return "finished";
    }
    return "ended";
}

}  // namespace

SecondaryAdNetwork::SecondaryAdNetwork(engine::World& world, AdFill fill)
    : world_(world), self_(std::make_shared<SecondaryAdNetwork*>(this)), fill_(fill) {}

SecondaryAdNetwork::~SecondaryAdNetwork() {
    *self_ = nullptr;
}

void SecondaryAdNetwork::Initialize(const std::string& gameId, bool testMode) {
    gameId_ = gameId;
    testMode_ = testMode;
    // Fills Ready and Skip count from this frame: initialised in frame 10, placements are ready
    // from frame 11. Initialising again restarts that wait.
    initFrame_ = world_.time().frameCount;
    if (gameId_.empty() && !toldNoGameId_) {
        toldNoGameId_ = true;
        world_.log.Info(
            "The secondary ad network was initialised without a game id, so no secondary "
            "placement will ever be ready.");
    }
}

SecondaryAdNetwork::Placement* SecondaryAdNetwork::FindPlacement(std::string_view id) {
    for (Placement& p : placements_)
        if (p.id == id) return &p;
    return nullptr;
}

SecondaryAdNetwork::Placement& SecondaryAdNetwork::PlacementFor(std::string_view id) {
    if (Placement* p = FindPlacement(id)) return *p;
    Placement p;
    p.id = std::string(id);
    // The size before the push is the index the new entry will get.
    p.content = std::make_shared<detail::SecondarySimContent>(self_, placements_.size());
    placements_.push_back(std::move(p));
    // The reference holds only until the next new placement, since growing the vector may move its
    // elements.
    return placements_.back();
}

bool SecondaryAdNetwork::ReadyNow(size_t index) const {
    if (gameId_.empty() || index >= placements_.size()) return false;
    const uint64_t now = world_.time().frameCount;
    switch (fill_) {
        case AdFill::None:
            return false;
        case AdFill::Ready:
        case AdFill::Skip:
            return now > initFrame_;
        case AdFill::Late: {
            const Placement& p = placements_[index];
            // With the default 90 late frames, a placement first asked about in frame 100 is ready
            // from frame 190.
            return p.firstAsked != 0 && now >= p.firstAsked + static_cast<uint64_t>(lateFrames_);
        }
    }
    return false;
}

bool SecondaryAdNetwork::IsReady(std::string_view placementId) {
    // Returning before firstAsked is set means that questions asked before initialisation do not
    // start the Late wait.
    if (gameId_.empty() || placementId.empty()) return false;
    Placement& p = PlacementFor(placementId);
    // Frame numbers start at 1 once the world runs; 0 means "never asked".
    if (p.firstAsked == 0)
        p.firstAsked = world_.time().frameCount == 0 ? 1 : world_.time().frameCount;
    return ReadyNow(static_cast<size_t>(&p - placements_.data()));
}

std::shared_ptr<SecondaryPlacementContent> SecondaryAdNetwork::GetPlacementContent(
    std::string_view placementId) {
    // Any other id gets a placement on first use, but fetching its content does not start the Late
    // wait; only IsReady does.
    if (gameId_.empty() || placementId.empty()) return nullptr;
    return PlacementFor(placementId).content;
}

int SecondaryAdNetwork::ShowsOf(std::string_view placementId) const {
    for (const Placement& p : placements_)
        if (p.id == placementId) return p.shows;
    return 0;
}

void SecondaryAdNetwork::Show(size_t index, SecondaryShowAdContent::FinishCallback finished) {
    if (showing_ || !ReadyNow(index)) {
        // Posted with endsVideo false, so this failure leaves showing_ alone when another video is
        // still playing.
        Post(index, AdShowResult::Failed, 1, false, std::move(finished));
        return;
    }
    showing_ = true;
    ++videosShown_;
    ++placements_[index].shows;
    if (world_.trace) world_.Emit(fmt::format("ads: secondary {} shown", placements_[index].id));
    if (onScreen_) {
        const bool rewarded = placements_[index].id == kRewardedPlacement;
        AdOnScreen ad;
        ad.kind = rewarded ? AdOnScreen::Kind::RewardedVideo : AdOnScreen::Kind::Video;
        ad.network = "secondary";
        ad.seconds = rewarded ? AdScreen::kRewardedSeconds : AdScreen::kVideoSeconds;
        // The rewarded placement gets -1 with the fill Ready and kSkipAfter with the fill Skip.
        const bool skippable = !rewarded || fill_ == AdFill::Skip;
        ad.skipAfter = skippable ? AdScreen::kSkipAfter : -1.0f;
        ad.viewerSkips = fill_ == AdFill::Skip;
        std::shared_ptr<SecondaryAdNetwork*> self = self_;
        // The callback is copied here, not moved, because the frame-timed path below still needs
        // it if the screen refuses the ad. Capturing the cell lets the screen close the ad after
        // the network is gone.
        ad.done = [self, index, finished](AdScreenOutcome outcome) {
            if (SecondaryAdNetwork* n = *self)
                n->Post(index,
                        outcome == AdScreenOutcome::Skipped ? AdShowResult::Skipped
                                                            : AdShowResult::Finished,
                        1, true, finished);
        };
        AdScreen& screen = AdScreen::Of(world_);
        screen.viewer = viewer_;
        if (screen.Show(std::move(ad))) return;
    }
    const AdShowResult result =
        fill_ == AdFill::Skip ? AdShowResult::Skipped : AdShowResult::Finished;
    // With the default single video frame, a show in frame 50 reports in frame 52.
    Post(index, result, 1 + videoFrames_, true, std::move(finished));
}

void SecondaryAdNetwork::Post(size_t placement, AdShowResult result, int framesFromNow,
                              bool endsVideo, SecondaryShowAdContent::FinishCallback finished) {
    Pending p;
    // At least one frame ahead, so a result never falls due in the frame that caused it.
    p.due = world_.time().frameCount + static_cast<uint64_t>(framesFromNow < 1 ? 1 : framesFromNow);
    p.placement = placement;
    p.result = result;
    p.endsVideo = endsVideo;
    p.finished = std::move(finished);
    queue_.push_back(std::move(p));
}

void SecondaryAdNetwork::DispatchEvents() {
    const uint64_t now = world_.time().frameCount;
    // Callbacks run from firing_, so one that calls Show adds to queue_ without disturbing the
    // loop.
    TakeDueEvents(queue_, firing_, [now](const Pending& p) { return p.due <= now; });
    for (Pending& p : firing_) {
        // Lowered before the callback runs, so the callback may itself show the next video.
        if (p.endsVideo) showing_ = false;
        if (world_.trace)
            world_.Emit(fmt::format("ads: secondary {} {}", placements_[p.placement].id,
                                    ResultName(p.result)));
        if (p.finished) p.finished(p.result);
    }
    firing_.clear();
}

}  // namespace kit

/*
 * Simulates an ad network whose banners, interstitials and one rewarded video answer through
 * delayed events. A game call on an ad changes its flags and posts events to the network's queue;
 * DispatchEvents later takes out those that are due and hands them to the ad's Deliver, which
 * updates the flags and raises the game's event. A full-screen ad is offered to AdScreen first,
 * and if that is not used its closing events are timed in frames instead. Loads are accepted only
 * once Initialize has set an application id.
 */
#include "kits/services/PrimaryAdNetwork.h"

#include "kits/services/DueEvents.h"

#include <fmt/format.h>

#include "engine/core/World.h"

namespace kit {

namespace detail {

// What every simulated ad object shares: its state and its way back to the
// network. The network may go first; the ad then does nothing.
class PrimarySimAd : public std::enable_shared_from_this<PrimarySimAd> {
public:
    enum class Kind { Banner = 0, Interstitial = 1, Rewarded = 2 };

    // The pointer is shared by the network and its ads, so clearing it in one place reaches every
    // ad at once.
    PrimarySimAd(std::shared_ptr<PrimaryAdNetwork*> network, Kind kind, std::string unitId)
        : network_(std::move(network)), kind_(kind), unitId_(std::move(unitId)) {}
    virtual ~PrimarySimAd() = default;

    // Raises the event to the game.
    virtual void Deliver(PrimaryAdNetwork::Event event, std::string_view message) = 0;

    Kind kind() const { return kind_; }
    const std::string& unitId() const { return unitId_; }
    void SetUnitId(const std::string& id) { unitId_ = id; }
    PrimaryAdNetwork* network() const { return network_ ? *network_ : nullptr; }

    // isLoading lasts from an accepted load until its result is delivered, and blocks a second
    // load meanwhile.
    bool isLoading = false;
    bool isLoaded = false;
    bool isShowing = false;
    bool isDestroyed = false;

protected:
    void Load(const PrimaryAdRequest& request) {
        PrimaryAdNetwork* n = network();
        if (isDestroyed || isLoading || !n) return;
        // A refused load leaves the flag down, so the game can ask again, for example after
        // Initialize. Setting it after BeginLoad is in time because a result arrives one frame
        // later at the earliest.
        if (n->BeginLoad(*this, request)) isLoading = true;
    }
    // Common part of loaded / failed to load.
    void Settle(PrimaryAdNetwork::Event event) {
        // A failure leaves isLoaded as it was, so an ad loaded earlier stays ready.
        isLoading = false;
        if (event == PrimaryAdNetwork::Event::Loaded) isLoaded = true;
    }

private:
    std::shared_ptr<PrimaryAdNetwork*> network_;
    Kind kind_;
    std::string unitId_;
};

namespace {

using Event = PrimaryAdNetwork::Event;

// Shared by banners and interstitials, which have no started or rewarded event to raise.
void RaiseViewEvent(PrimaryAdEvents& events, Event event, std::string_view message) {
    switch (event) {
        case Event::Loaded:
            events.loaded.Raise();
            break;
        case Event::FailedToLoad:
            events.failedToLoad.Raise(message);
            break;
        case Event::Opening:
            events.opening.Raise();
            break;
        case Event::Closed:
            events.closed.Raise();
            break;
        case Event::Started:
        case Event::Rewarded:
            break;
    }
}

class SimBanner final : public PrimaryBanner, public PrimarySimAd {
public:
    SimBanner(std::shared_ptr<PrimaryAdNetwork*> network, std::string unitId)
        : PrimarySimAd(std::move(network), Kind::Banner, std::move(unitId)) {}

    void LoadAd(const PrimaryAdRequest& request) override { Load(request); }
    void Show() override {
        // Unlike the other two kinds, a banner stays loaded while it is shown, and showing it
        // posts no events.
        if (isDestroyed || !isLoaded || isShowing) return;
        isShowing = true;
        if (PrimaryAdNetwork* n = network()) n->CountShown(*this);
    }
    void Destroy() override {
        // Results still in the queue are dropped later by the isDestroyed checks.
        isDestroyed = true;
        isShowing = false;
    }
    void Deliver(Event event, std::string_view message) override {
        if (isDestroyed) return;
        if (event == Event::Loaded || event == Event::FailedToLoad) Settle(event);
        RaiseViewEvent(events, event, message);
    }
};

class SimInterstitial final : public PrimaryInterstitial, public PrimarySimAd {
public:
    SimInterstitial(std::shared_ptr<PrimaryAdNetwork*> network, std::string unitId)
        : PrimarySimAd(std::move(network), Kind::Interstitial, std::move(unitId)) {}

    void LoadAd(const PrimaryAdRequest& request) override { Load(request); }
    bool IsLoaded() const override { return isLoaded && !isDestroyed; }
    void Show() override {
        PrimaryAdNetwork* n = network();
        if (isDestroyed || !isLoaded || isShowing || !n) return;
        // Cleared at the show itself, so the ad must be loaded again before another one; isShowing
        // holds until Closed is delivered.
        isLoaded = false;  // an interstitial shows once
        isShowing = true;
        n->CountShown(*this);
        n->Post(shared_from_this(), Event::Opening, 1);
        AdOnScreen onScreen;
        onScreen.kind = AdOnScreen::Kind::Interstitial;
        onScreen.network = "primary";
        onScreen.seconds = AdScreen::kInterstitialSeconds;
        // The screen keeps this callback for as long as the ad is up; a weak pointer lets the game
        // drop the ad meanwhile, and the callback then does nothing.
        std::weak_ptr<PrimarySimAd> self = shared_from_this();
        onScreen.done = [self](AdScreenOutcome) {
            auto ad = self.lock();
            if (PrimaryAdNetwork* network = ad ? ad->network() : nullptr)
                network->Post(ad, Event::Closed, 1);
        };
        // Without a screen, Opening comes one frame from now and Closed the frame after. The
        // callback is not used on this path, so Closed is posted only once.
        if (!n->Present(std::move(onScreen))) n->Post(shared_from_this(), Event::Closed, 2);
    }
    void Destroy() override {
        isDestroyed = true;
        isLoaded = false;
        isShowing = false;
    }
    void Deliver(Event event, std::string_view message) override {
        if (isDestroyed) return;
        if (event == Event::Loaded || event == Event::FailedToLoad) Settle(event);
        if (event == Event::Closed) isShowing = false;
        RaiseViewEvent(events, event, message);
    }
};

class SimRewardedVideo final : public PrimaryRewardedVideo, public PrimarySimAd {
public:
    // The unit id starts empty because this one object serves every rewarded unit; LoadAd sets the
    // id with each request.
    explicit SimRewardedVideo(std::shared_ptr<PrimaryAdNetwork*> network)
        : PrimarySimAd(std::move(network), Kind::Rewarded, "") {}

    void LoadAd(const PrimaryAdRequest& request, const std::string& adUnitId) override {
        // One load at a time: asking again while one is on its way changes nothing.
        if (isLoading) return;
        SetUnitId(adUnitId);
        Load(request);
    }
    bool IsLoaded() const override { return isLoaded; }
    void Show() override {
        PrimaryAdNetwork* n = network();
        if (!isLoaded || isShowing || !n) return;
        isLoaded = false;
        isShowing = true;
        n->CountShown(*this);
        auto self = shared_from_this();
        const int play = n->videoFrames();
        // Both are posted before the screen is tried, so they come at the same frames with or
        // without one.
        n->Post(self, Event::Opening, 1);
        n->Post(self, Event::Started, 2);
        AdOnScreen onScreen;
        onScreen.kind = AdOnScreen::Kind::RewardedVideo;
        onScreen.network = "primary";
        onScreen.seconds = AdScreen::kRewardedSeconds;
        onScreen.closeEarly = true;  // and loses the reward
        std::weak_ptr<PrimarySimAd> weak = self;
        onScreen.done = [weak](AdScreenOutcome outcome) {
            auto ad = weak.lock();
            PrimaryAdNetwork* network = ad ? ad->network() : nullptr;
            if (!network) return;
            // Only a video watched to the end pays. Each reward is an event of its own, and Closed
            // is posted a frame later so that the game hears of the rewards first.
            if (outcome == AdScreenOutcome::Watched)
                for (int i = 0; i < network->rewardsPerShow(); ++i)
                    network->Post(ad, Event::Rewarded, 1);
            network->Post(ad, Event::Closed, 2);
        };
        if (n->Present(std::move(onScreen))) return;
        // Frame timing in place of the screen: with 10 video frames, Opening comes at 1, Started
        // at 2, the rewards at 12 and Closed at 13.
        for (int i = 0; i < n->rewardsPerShow(); ++i) n->Post(self, Event::Rewarded, 2 + play);
        n->Post(self, Event::Closed, 3 + play);
    }
    void Deliver(Event event, std::string_view message) override {
        switch (event) {
            case Event::Loaded:
                Settle(event);
                loaded.Raise();
                break;
            case Event::FailedToLoad:
                Settle(event);
                failedToLoad.Raise(message);
                break;
            case Event::Opening:
                opening.Raise();
                break;
            case Event::Started:
                started.Raise();
                break;
            case Event::Rewarded:
                rewarded.Raise(PrimaryAdNetwork::kRewardAmount, PrimaryAdNetwork::kRewardType);
                break;
            case Event::Closed:
                // Lowered before the event is raised, so a handler may show the video again at
                // once if it has been loaded meanwhile.
                isShowing = false;
                closed.Raise();
                break;
        }
    }
};

const char* KindName(PrimarySimAd::Kind kind) {
    switch (kind) {
        case PrimarySimAd::Kind::Banner:
            return "banner";
        case PrimarySimAd::Kind::Interstitial:
            return "interstitial";
        case PrimarySimAd::Kind::Rewarded:
            return "rewarded video";
    }
    return "ad";
}

const char* EventName(Event event) {
    switch (event) {
        case Event::Loaded:
            return "loaded";
        case Event::FailedToLoad:
            return "failed to load";
        case Event::Opening:
            return "opening";
        case Event::Started:
            return "started";
        case Event::Rewarded:
            return "rewarded";
        case Event::Closed:
            return "closed";
    }
    return "event";
}

}  // namespace
}  // namespace detail

// ---------------------------------------------------------------- network

PrimaryAdNetwork::PrimaryAdNetwork(engine::World& world, AdFill fill) : world_(world), fill_(fill) {
    // The ads hold this shared cell and not the network itself; the destructor empties it. It must
    // exist before the rewarded video, which takes a copy.
    self_ = std::make_shared<PrimaryAdNetwork*>(this);
    rewarded_ = std::make_shared<detail::SimRewardedVideo>(self_);
}

PrimaryAdNetwork::~PrimaryAdNetwork() {
    // Ad objects the game still holds go quiet.
    *self_ = nullptr;
}

void PrimaryAdNetwork::Initialize(const std::string& appId) {
    appId_ = appId;
    // The flag is shared with BeginLoad, so the missing id is logged once, whichever of the two
    // meets it first.
    if (appId_.empty() && !toldNoAppId_) {
        toldNoAppId_ = true;
        world_.log.Info(
            "The primary ad network was initialised without an application id, so no primary "
            "ads will load.");
    }
}

std::shared_ptr<PrimaryBanner> PrimaryAdNetwork::CreateBanner(const std::string& adUnitId,
                                                              BannerSize /*size*/,
                                                              BannerPosition /*position*/) {
    // The size and position have no effect on a simulated banner.
    return std::make_shared<detail::SimBanner>(self_, adUnitId);
}

std::shared_ptr<PrimaryInterstitial> PrimaryAdNetwork::CreateInterstitial(
    const std::string& adUnitId) {
    return std::make_shared<detail::SimInterstitial>(self_, adUnitId);
}

std::shared_ptr<PrimaryRewardedVideo> PrimaryAdNetwork::RewardedVideo() {
    // Every caller gets the same object, made in the constructor, so handlers and load state are
    // shared between them.
    return std::static_pointer_cast<detail::SimRewardedVideo>(rewarded_);
}

// Returns whether the load was accepted, which is also a promise that a Loaded or FailedToLoad
// event is queued. A refusal posts nothing; the game sees only the log line.
bool PrimaryAdNetwork::BeginLoad(detail::PrimarySimAd& ad, const PrimaryAdRequest& request) {
    if (appId_.empty()) {
        if (!toldNoAppId_) {
            toldNoAppId_ = true;
            world_.log.Info(fmt::format(
                "The primary ad network has no application id (it was not initialised with "
                "one), so the {} and every other primary ad will not load.",
                detail::KindName(ad.kind())));
        }
        return false;
    }
    if (ad.unitId().empty()) {
        // One flag per kind of ad, so an empty banner id does not hide the message about an empty
        // interstitial id.
        bool& told = toldNoUnitId_[static_cast<int>(ad.kind())];
        if (!told) {
            told = true;
            world_.log.Info(
                fmt::format("A primary {} was given an empty ad unit id, so it will not load.",
                            detail::KindName(ad.kind())));
        }
        return false;
    }
    ++loadsRequested_;
    // Recorded only for accepted loads; refused ones change neither the count nor the last
    // request.
    lastRequest_ = request;
    lastAdUnitId_ = ad.unitId();
    auto self = ad.shared_from_this();
    if (fill_ == AdFill::None)
        Post(self, Event::FailedToLoad, 1, kNoFillMessage, failedLoadDelay_);
    else
        Post(self, Event::Loaded, 1);
    return true;
}

void PrimaryAdNetwork::Post(const std::shared_ptr<detail::PrimarySimAd>& ad, Event event,
                            int framesFromNow, std::string_view message,
                            double realSecondsFromNow) {
    // Sums of frame times are not exact: a hair of slack keeps "2 s" at 120
    // frames of 1/60 s.
    constexpr double kSlack = 1e-6;
    Pending p;
    // At least one frame ahead, so an event is never due in the frame that posted it and handlers
    // do not run inside the game's own call.
    p.due = world_.time().frameCount + static_cast<uint64_t>(framesFromNow < 1 ? 1 : framesFromNow);
    // Both limits must pass. A wait of 2 seconds posted at 10.0 is held until just under 12.0,
    // however many frames that takes; 0 means there is no real-time limit.
    p.notBefore =
        realSecondsFromNow > 0.0 ? world_.time().unscaledTime + realSecondsFromNow - kSlack : 0.0;
    p.event = event;
    // DispatchEvents locks this again before delivery, so a queued event does not keep its ad
    // alive.
    p.ad = ad;
    p.message = message;
    queue_.push_back(std::move(p));
}

void PrimaryAdNetwork::CountShown(detail::PrimarySimAd& ad) {
    switch (ad.kind()) {
        case detail::PrimarySimAd::Kind::Banner:
            ++bannersShown_;
            break;
        case detail::PrimarySimAd::Kind::Interstitial:
            ++interstitialsShown_;
            break;
        case detail::PrimarySimAd::Kind::Rewarded:
            ++rewardedShown_;
            break;
    }
    if (world_.trace)
        world_.Emit(fmt::format("ads: primary {} shown", detail::KindName(ad.kind())));
}

bool PrimaryAdNetwork::Present(AdOnScreen ad) {
    if (!onScreen_) return false;
    AdScreen& screen = AdScreen::Of(world_);
    // Set at each show, because the screen belongs to the world and not to this network.
    screen.viewer = viewer_;
    // False also when another ad is already up; the caller must then post the closing events
    // itself.
    return screen.Show(std::move(ad));
}

void PrimaryAdNetwork::Trace(const detail::PrimarySimAd& ad, Event event) const {
    if (world_.trace)
        world_.Emit(fmt::format("ads: primary {} {}", detail::KindName(ad.kind()),
                                detail::EventName(event)));
}

// Must be called regularly, as nothing else here delivers a queued event. Events due together go
// out in the order they were posted, not sorted by due frame.
void PrimaryAdNetwork::DispatchEvents() {
    const uint64_t now = world_.time().frameCount;
    const double realNow = world_.time().unscaledTime;
    TakeDueEvents(queue_, firing_,
                  [&](const Pending& p) { return p.due <= now && p.notBefore <= realNow; });
    for (const Pending& p : firing_) {
        std::shared_ptr<detail::PrimarySimAd> ad = p.ad.lock();
        // Looked at just before each delivery, since an earlier handler in this same loop may have
        // destroyed or released the ad.
        if (!ad || ad->isDestroyed) continue;
        Trace(*ad, p.event);
        ad->Deliver(p.event, p.message);
    }
    // Drops the delivered events but keeps the vector's storage for the next call.
    firing_.clear();
}

}  // namespace kit

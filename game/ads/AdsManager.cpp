/*
 * Runs ads from a primary and a secondary network for one world. Awake publishes the object as the
 * world's facade and copies in the settings; Start then picks identifiers, sets up the networks,
 * subscribes to the shared rewarded video and preloads. Update raises network events, whose
 * handlers log, pay out and ask for the next rewarded video. Callers use the show and check
 * methods, and rewarded outcomes go back to whichever receiver suits the active scene. Awake has
 * to come before Start, because the test-mode flag it sets decides which identifiers are used.
 */
#include "game/ads/AdsManager.h"

#include <exception>
#include <vector>

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "game/ads/AdsSettings.h"
#include "game/ads/RewardedVideoShop.h"
#include "game/core/MissionControl.h"
#include "game/core/SceneIndex.h"
#include "kits/services/AdNetworks.h"

namespace {

// Where a world keeps its facade.
struct AdsManagerInstance {
    // Set by Awake and emptied by OnDestroy, so the holder can outlast the facade it names.
    engine::Ref<AdsManager> facade;
};

// Runs the request at once, inside the call, so the lambdas passed in may capture locals by
// reference. The text in `what` is used only for the log line.
template <class F>
void Guarded(engine::Log& log, const char* what, F&& request) {
    // A real network may throw; one failed request must not stop the others.
    try {
        request();
    } catch (const std::exception& e) {
        log.Info(fmt::format("Requesting the {} failed ({}); the other ads are still requested.",
                             what, e.what()));
    } catch (...) {
        // Something thrown that is not a std::exception carries no what() to print, so this line
        // names just the request.
        log.Info(fmt::format("Requesting the {} failed; the other ads are still requested.", what));
    }
}

}  // namespace

AdsManager* AdsManager::instance(engine::World& world) {
    // Only asks: a frame that finds no facade makes no holder for one.
    const auto* held = world.ExistingService<AdsManagerInstance>();
    // Two cases give null: no holder was ever made, or the holder is there but its facade has been
    // cleared.
    return held ? held->facade.get() : nullptr;
}

// Looks the networks up through the world on each call, so this class stores no pointer to them.
kit::AdNetworks& AdsManager::Networks() const {
    return kit::AdNetworks::Of(world());
}

// ---------------------------------------------------------------- set-up

void AdsManager::Awake() {
    // The latest manager to wake takes the place of an earlier one, which is why OnDestroy
    // compares before clearing.
    world().Service<AdsManagerInstance>().facade.Reset(this);
    // Has to come first: the device switch and the test-mode flag below both read fields that this
    // copies in.
    AdsSettings::Of(world()).ApplyTo(*this);
    switch (device) {
        case TestingDevice::galaxyE7:
            deviceID = galaxyE7TestDeviceId;
            break;
        case TestingDevice::J7:
            deviceID = J7TestDeviceId;
            break;
        case TestingDevice::galaxyTabA:
            deviceID = galaxyTabATestDeviceId;
            break;
        default:
            // Any device without its own case gets the general test id. CreateAdRequest leaves the
            // id out if it is empty.
            deviceID = otherTestDeviceId;
            break;
    }
    // Worked out once. Start and the request methods read this flag, so a later change to gameMode
    // alone does not switch identifiers.
    isTestMode = gameMode == Mode::Test;
    world().DontDestroyOnLoad(gameObject());
}

void AdsManager::Start() {
    // Chosen before TellMissingIdentifiers, which reads appId rather than choosing between the two
    // settings again.
    appId = isTestMode ? androidPrimaryTestAppId : androidPrimaryAppId;
    TellMissingIdentifiers();
    kit::AdNetworks& networks = Networks();
    if (!appId.empty()) {
        networks.primary().Initialize(appId);
        // CanLoadPrimary tests this flag. With an empty application id it stays false, and the
        // banner, interstitial and rewarded requests below return without asking the network.
        primaryInitialised_ = true;
    }
    rewardBasedVideo = networks.primary().RewardedVideo();
    // Subscribed before the rewarded request at the end of Start, so that the outcome of that
    // first load is heard.
    SubscribeRewardedVideo();

    engine::Log& log = world().log;
    Guarded(log, "banner", [&] { RequestBanner(); });
    Guarded(log, "interstitial", [&] { RequestInterstitial(); });
    Guarded(log, "secondary network", [&] {
        // Leaves only this lambda; the rewarded-video request below still runs.
        if (androidSecondaryId.empty()) return;
        networks.secondary().Initialize(androidSecondaryId, false);
    });
    Guarded(log, "rewarded video", [&] { RequestRewardBasedVideo(); });
}

// Gathers the empty identifiers of the current mode into a single log line. In test mode with no
// application id and no secondary id, the list reads "androidPrimaryTestAppId,
// androidSecondaryId".
void AdsManager::TellMissingIdentifiers() {
    struct Id {
        const char* name;
        // A reference, so the table copies no identifier. It must not outlive the settings it
        // points into, and as a local it does not.
        const std::string& value;
    };
    const Id ids[] = {
        {isTestMode ? "androidPrimaryTestAppId" : "androidPrimaryAppId", appId},
        {isTestMode ? "androidPrimaryTestBanner" : "androidPrimaryBanner",
         isTestMode ? androidPrimaryTestBanner : androidPrimaryBanner},
        {isTestMode ? "androidPrimaryTestInterstitial" : "androidPrimaryInterstitial",
         isTestMode ? androidPrimaryTestInterstitial : androidPrimaryInterstitial},
        {isTestMode ? "androidPrimaryTestRewarded" : "androidPrimaryRewarded",
         isTestMode ? androidPrimaryTestRewarded : androidPrimaryRewarded},
        {"androidSecondaryId", androidSecondaryId},
    };
    std::string missing;
    for (const Id& id : ids) {
        if (!id.value.empty()) continue;
        // The separator goes in only once a name is already there, so the list neither starts nor
        // ends with a comma.
        if (!missing.empty()) missing += ", ";
        missing += id.name;
    }
    if (missing.empty()) return;
    log().Info(fmt::format(
        "Ad identifiers missing from the ad settings (content/settings/ads.json): {}; the ads "
        "that need them will not load.",
        missing));
}

void AdsManager::Update() {
    // Handlers for events that have come in run from here, so they may request or show ads in the
    // middle of this update.
    Networks().DispatchEvents();
}

void AdsManager::OnDestroy() {
    // The rewarded video belongs to the network and can outlive this object, so only the
    // subscriptions are dropped. The banner and interstitial were created for this object and are
    // destroyed.
    UnsubscribeRewardedVideo();
    if (bannerView) bannerView->Destroy();
    if (interstitial) interstitial->Destroy();
    bannerView.reset();
    interstitial.reset();
    engine::Ref<AdsManager>& facade = world().Service<AdsManagerInstance>().facade;
    // Clears the holder only while it still names this object; a manager that has since taken over
    // stays published.
    if (facade == this) facade.Reset();
}

void AdsManager::SubscribeRewardedVideo() {
    if (!rewardBasedVideo) return;
    // Drops earlier subscriptions first. Without this, subscribing twice would run each handler
    // twice per event and lose the old tokens.
    UnsubscribeRewardedVideo();
    // Handlers capture this Ref, not a bare `this`, and test it before each call, so an event that
    // arrives when it is null does nothing.
    engine::Ref<AdsManager> self(this);
    kit::PrimaryRewardedVideo& v = *rewardBasedVideo;
    // The slot numbers are shared with UnsubscribeRewardedVideo: slot 4, for example, is the
    // rewarded event in both. A new event needs the next slot in both methods and a larger
    // kRewardedEvents.
    int* t = rewardedTokens_;
    t[0] = v.loaded.Subscribe([self] {
        if (self) self->HandleRewardBasedVideoLoaded();
    });
    t[1] = v.failedToLoad.Subscribe([self](std::string_view message) {
        if (self) self->HandleRewardBasedVideoFailedToLoad(message);
    });
    t[2] = v.opening.Subscribe([self] {
        if (self) self->HandleRewardBasedVideoOpened();
    });
    t[3] = v.started.Subscribe([self] {
        if (self) self->HandleRewardBasedVideoStarted();
    });
    t[4] = v.rewarded.Subscribe([self](double amount, std::string_view type) {
        if (self) self->HandleRewardBasedVideoRewarded(amount, type);
    });
    t[5] = v.closed.Subscribe([self] {
        if (self) self->HandleRewardBasedVideoClosed();
    });
    t[6] = v.leavingApplication.Subscribe([self] {
        if (self) self->HandleRewardBasedVideoLeftApplication();
    });
}

void AdsManager::UnsubscribeRewardedVideo() {
    if (!rewardBasedVideo) return;
    kit::PrimaryRewardedVideo& v = *rewardBasedVideo;
    int* t = rewardedTokens_;
    // Zero marks a slot with no subscription, so this also works before anything has been
    // subscribed.
    if (t[0]) v.loaded.Unsubscribe(t[0]);
    if (t[1]) v.failedToLoad.Unsubscribe(t[1]);
    if (t[2]) v.opening.Unsubscribe(t[2]);
    if (t[3]) v.started.Unsubscribe(t[3]);
    if (t[4]) v.rewarded.Unsubscribe(t[4]);
    if (t[5]) v.closed.Unsubscribe(t[5]);
    if (t[6]) v.leavingApplication.Unsubscribe(t[6]);
    // Zeroing the slots makes a second call do nothing, instead of handing back tokens already
    // given up.
    for (int& token : rewardedTokens_) token = 0;
}

// ---------------------------------------------------------------- requests

bool AdsManager::CanLoadPrimary(const std::string& adUnitId) const {
    // Missing identifiers were reported once at start; asking the network
    // with them would only fail again and again.
    return primaryInitialised_ && !adUnitId.empty();
}

// Used for banners and interstitials; rewarded videos load with a plain request built in
// RequestRewardBasedVideo.
kit::PrimaryAdRequest AdsManager::CreateAdRequest() const {
    kit::PrimaryAdRequestBuilder builder;
    builder.AddTestDevice("SIMULATOR");
    if (!deviceID.empty()) builder.AddTestDevice(deviceID);
    return builder.AddKeyword("game")
        .SetGender(kit::AdGender::Male)
        .SetBirthday({1985, 1, 1})
        .TagForChildDirectedTreatment(false)
        .AddExtra("color_bg", "9B30FF")
        .Build();
}

// Replaces any current banner. The old one goes before the identifier check, so a request that
// cannot load leaves bannerView null and ShowBanner does nothing.
void AdsManager::RequestBanner() {
    adUnitIdBanner = isTestMode ? androidPrimaryTestBanner : androidPrimaryBanner;
    if (bannerView) {
        bannerView->Destroy();
        bannerView.reset();
    }
    if (!CanLoadPrimary(adUnitIdBanner)) return;
    bannerView = Networks().primary().CreateBanner(adUnitIdBanner, kit::BannerSize::Smart,
                                                   kit::BannerPosition::Top);
    engine::Ref<AdsManager> self(this);
    kit::PrimaryAdEvents& e = bannerView->events;
    // These tokens are not kept: the events belong to this banner, and a later request subscribes
    // afresh on a new one.
    e.loaded.Subscribe([self] {
        if (self) self->HandleAdLoaded();
    });
    e.failedToLoad.Subscribe([self](std::string_view message) {
        if (self) self->HandleFailedToReceiveAd(message);
    });
    e.opening.Subscribe([self] {
        if (self) self->HandleAdOpened();
    });
    e.closed.Subscribe([self] {
        if (self) self->HandleAdClosed();
    });
    e.leavingApplication.Subscribe([self] {
        if (self) self->HandleAdLeftApplication();
    });
    // Loading comes last, after the handlers are in place, so an answer raised during the call is
    // still heard.
    bannerView->LoadAd(CreateAdRequest());
}

// Follows the same order as RequestBanner: drop the old ad, check the identifiers, create,
// subscribe, load.
void AdsManager::RequestInterstitial() {
    adUnitIdInterstitial = isTestMode ? androidPrimaryTestInterstitial : androidPrimaryInterstitial;
    if (interstitial) {
        interstitial->Destroy();
        interstitial.reset();
    }
    if (!CanLoadPrimary(adUnitIdInterstitial)) return;
    interstitial = Networks().primary().CreateInterstitial(adUnitIdInterstitial);
    engine::Ref<AdsManager> self(this);
    kit::PrimaryAdEvents& e = interstitial->events;
    e.loaded.Subscribe([self] {
        if (self) self->HandleInterstitialLoaded();
    });
    e.failedToLoad.Subscribe([self](std::string_view message) {
        if (self) self->HandleInterstitialFailedToLoad(message);
    });
    e.opening.Subscribe([self] {
        if (self) self->HandleInterstitialOpened();
    });
    e.closed.Subscribe([self] {
        if (self) self->HandleInterstitialClosed();
    });
    e.leavingApplication.Subscribe([self] {
        if (self) self->HandleInterstitialLeftApplication();
    });
    interstitial->LoadAd(CreateAdRequest());
}

void AdsManager::RequestRewardBasedVideo() {
    adUnitIdRewarded = isTestMode ? androidPrimaryTestRewarded : androidPrimaryRewarded;
    // Stored before the checks, so video_request is renewed even when nothing is loaded.
    video_request = kit::PrimaryAdRequestBuilder().Build();
    if (!rewardBasedVideo || !CanLoadPrimary(adUnitIdRewarded)) return;
    rewardBasedVideo->LoadAd(video_request, adUnitIdRewarded);
}

// ---------------------------------------------------------------- operations

void AdsManager::ShowBanner() {
    if (bannerView) bannerView->Show();
}

void AdsManager::ShowInterstitial() {
    if (interstitial && interstitial->IsLoaded()) {
        interstitial->Show();
    } else {
        // Nothing appears on this call; the new request prepares an interstitial for a later one.
        RequestInterstitial();
    }
}

void AdsManager::ShowSecondaryAd() {
    kit::SecondaryAds& secondary = Networks().secondary();
    if (!secondary.IsReady(videoPlacementId)) return;
    // Held in a local so the content stays alive while the raw `ad` pointer taken from it is in
    // use. Content that is missing or is not a show ad is passed over.
    std::shared_ptr<kit::SecondaryPlacementContent> content =
        secondary.GetPlacementContent(videoPlacementId);
    if (kit::SecondaryShowAdContent* ad = content ? content->AsShowAdContent() : nullptr)
        ad->Show();
}

void AdsManager::ShowAlternateAd() {
    if (counter == 0) {
        // The turn passes before the show and whether or not an ad appears. From 0, the first call
        // sets 1 and tries the interstitial; the second sets 0 and tries the secondary network;
        // the third is like the first.
        counter = 1;
        ShowInterstitial();
    } else {
        counter = 0;
        ShowSecondaryAd();
    }
}

// More than a query: a false answer also requests a primary rewarded video, so asking again later
// may give true.
bool AdsManager::CheckRewardedVideoAvailability() {
    if ((rewardBasedVideo && rewardBasedVideo->IsLoaded()) ||
        Networks().secondary().IsReady(rewardedPlacementId))
        return true;
    RequestRewardBasedVideo();
    return false;
}

void AdsManager::ShowRewardedVideoOnPriority(Priority P) {
    switch (P) {
        case Priority::PrimaryFirst:
            if (rewardBasedVideo && rewardBasedVideo->IsLoaded()) {
                ShowPrimaryRewardedAd();
            } else {
                // If the rewarded placement is already ready, the routine shows it without
                // reporting "not available". The primary request after it stocks a video for a
                // later call and does not end the wait.
                StartRoutine(WaitForSecondaryRewardedAd());
                RequestRewardBasedVideo();
            }
            break;
        case Priority::SecondaryFirst:
            if (Networks().secondary().IsReady(videoPlacementId)) {
                StartRoutine(WaitForSecondaryRewardedAd());
            } else {
                ShowPrimaryRewardedAd();
            }
            break;
        default:
            break;
    }
}

void AdsManager::ShowPrimaryRewardedAd() {
    if (rewardBasedVideo && rewardBasedVideo->IsLoaded()) {
        rewardBasedVideo->Show();
    } else {
        // The scene is told first, then a load is started; a video that arrives later is not shown
        // by itself.
        RewardedVideoNotAvailable();
        RequestRewardBasedVideo();
    }
}

// ---------------------------------------------------------------- results

namespace {

// The receiver of rewarded-video answers in the active scene: the mission
// controller in the mission scene, the gun shop anywhere else.
template <class OnMission, class OnShop>
void DeliverToActiveScene(engine::World& world, OnMission onMission, OnShop onShop) {
    // The scene alone picks the branch. In the mission scene with no MissionControl found, nobody
    // is told; the shop is not tried instead.
    if (world.scenes().activeScene().buildIndex == SceneIndex::Mission) {
        if (MissionControl* gamePlay = world.FindObjectOfType<MissionControl>())
            onMission(*gamePlay);
    } else if (RewardedVideoShop* shop = world.FindObjectOfType<RewardedVideoShop>()) {
        onShop(*shop);
    }
}

}  // namespace

// Reached from a finished secondary ad, and from the first rewarded event of an opened primary
// video.
void AdsManager::GiveRewardedVideoRewardOnSuccessfullyComplete() {
    DeliverToActiveScene(
        world(), [](MissionControl& g) { g.GiveRewardedVideoReward(); },
        [](RewardedVideoShop& s) { s.GiveRewardedVideoReward(); });
}

void AdsManager::RewardedVideoNotAvailable() {
    DeliverToActiveScene(
        world(), [](MissionControl& g) { g.VideoNotAvailable(); },
        [](RewardedVideoShop& s) { s.VideoNotAvailable(); });
}

// Reached from a skipped secondary ad. The mission shows its failed panel, while the shop gets
// WatchFullVideo.
void AdsManager::UserSkippedRewardedVideoAd() {
    DeliverToActiveScene(
        world(), [](MissionControl& g) { g.ShowFailedPanel(); },
        [](RewardedVideoShop& s) { s.WatchFullVideo(); });
}

engine::Routine AdsManager::WaitForSecondaryRewardedAd() {
    // Readiness is tested before each report. If the placement becomes ready at the third test,
    // the scene hears "not available" twice, a frame apart, and then the ad is shown.
    while (!Networks().secondary().IsReady(rewardedPlacementId)) {
        RewardedVideoNotAvailable();
        co_await engine::NextFrame();
    }
    std::shared_ptr<kit::SecondaryPlacementContent> content =
        Networks().secondary().GetPlacementContent(rewardedPlacementId);
    if (kit::SecondaryShowAdContent* ad = content ? content->AsShowAdContent() : nullptr) {
        // The result may come long after this routine has ended, so the callback holds its own Ref
        // and tests it.
        engine::Ref<AdsManager> self(this);
        ad->Show([self](kit::AdShowResult result) {
            if (self) self->HandleSecondaryShowResult(result);
        });
    }
}

void AdsManager::HandleSecondaryShowResult(kit::AdShowResult result) {
    switch (result) {
        case kit::AdShowResult::Failed:
            log().Error("The ad failed to be shown.");
            break;
        case kit::AdShowResult::Skipped:
            log().Info("The ad was skipped before reaching the end.");
            UserSkippedRewardedVideoAd();
            break;
        case kit::AdShowResult::Finished:
            log().Info("The ad was successfully shown.");
            GiveRewardedVideoRewardOnSuccessfullyComplete();
            break;
    }
}

// ---------------------------------------------------------------- banner events

void AdsManager::HandleAdLoaded() {
    log().Info("HandleAdLoaded event received");
}
void AdsManager::HandleFailedToReceiveAd(std::string_view message) {
    log().Info(fmt::format("HandleFailedToReceiveAd event received with message: {}", message));
}
void AdsManager::HandleAdOpened() {
    log().Info("HandleAdOpened event received");
}
void AdsManager::HandleAdClosed() {
    log().Info("HandleAdClosed event received");
}
void AdsManager::HandleAdLeftApplication() {
    log().Info("HandleAdLeftApplication event received");
}

// ---------------------------------------------------------------- interstitial events

void AdsManager::HandleInterstitialLoaded() {
    log().Info("HandleInterstitialLoaded event received");
}
void AdsManager::HandleInterstitialFailedToLoad(std::string_view message) {
    log().Info(
        fmt::format("HandleInterstitialFailedToLoad event received with message: {}", message));
}
void AdsManager::HandleInterstitialOpened() {
    log().Info("HandleInterstitialOpened event received");
}
void AdsManager::HandleInterstitialClosed() {
    // Not reloaded here: the next ShowInterstitial that finds none requests one.
    log().Info("HandleInterstitialClosed event received");
}
void AdsManager::HandleInterstitialLeftApplication() {
    log().Info("HandleInterstitialLeftApplication event received");
}

// ---------------------------------------------------------------- rewarded-video events

void AdsManager::HandleRewardBasedVideoLoaded() {
    log().Info("HandleRewardBasedVideoLoaded event received");
}
void AdsManager::HandleRewardBasedVideoFailedToLoad(std::string_view message) {
    log().Info(
        fmt::format("HandleRewardBasedVideoFailedToLoad event received with message: {}", message));
    RequestRewardBasedVideo();
}
void AdsManager::HandleRewardBasedVideoOpened() {
    log().Info("HandleRewardBasedVideoOpened event received");
    // Allows one payout for the video now opening; HandleRewardBasedVideoRewarded sets it again.
    check = false;
}
void AdsManager::HandleRewardBasedVideoStarted() {
    log().Info("HandleRewardBasedVideoStarted event received");
}
void AdsManager::HandleRewardBasedVideoRewarded(double amount, std::string_view type) {
    log().Info(
        fmt::format("HandleRewardBasedVideoRewarded event received for {} {}", amount, type));
    // One payout per opened video, however often the network says so.
    if (check) return;
    // Set before the reward is delivered, so a repeat raised during delivery is already turned
    // away. Opened, rewarded, rewarded gives two log lines and one payout.
    check = true;
    GiveRewardedVideoRewardOnSuccessfullyComplete();
    RequestRewardBasedVideo();
}
void AdsManager::HandleRewardBasedVideoClosed() {
    log().Info("HandleRewardBasedVideoClosed event received");
    // Closing happens with or without a reward, so a video left early is followed by a new request
    // too.
    RequestRewardBasedVideo();
}
void AdsManager::HandleRewardBasedVideoLeftApplication() {
    log().Info("HandleRewardBasedVideoLeftApplication event received");
}

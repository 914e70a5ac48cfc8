#pragma once

#include <memory>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Routine.h"
#include "game/ads/AdsSettings.h"
#include "kits/services/PrimaryAds.h"
#include "kits/services/SecondaryAds.h"

namespace kit {
class AdNetworks;
}

// The game's one entry point to its two ad networks. Created once at start
// and kept across scene loads; reached through `instance`. It preloads every
// kind of ad on its first frame, alternates the end-of-mission interstitial
// between the networks, and runs the rewarded-video exchange: each request
// gets one answer, delivered to the active scene's mission controller or
// gun shop. It also pumps the networks' events once per frame (Update runs
// at time scale 0 too, so answers come during the revive offer).
//
// Its settings (identifiers, mode, test device: the AdsSettings fields it
// is made of) come from the world's AdsSettings, read from
// content/settings/ads.json by the app, and are copied in when the facade
// is set up.
class AdsManager : public engine::Behaviour, public AdsSettings {
public:
    enum class Priority { SecondaryFirst = 0, PrimaryFirst = 1 };

    // The world's one facade; null while there is none (cleared when it is
    // destroyed). The seed's static `instance`, held per world.
    static AdsManager* instance(engine::World& world);

    // --- Network objects -----------------------------------------------
    std::shared_ptr<kit::PrimaryBanner> bannerView;
    std::shared_ptr<kit::PrimaryInterstitial> interstitial;
    std::shared_ptr<kit::PrimaryRewardedVideo> rewardBasedVideo;  // the network's shared one
    kit::PrimaryAdRequest video_request;                          // the last rewarded request

    // --- State and settings ----------------------------------------------
    int counter = 0;  // ShowAlternateAd: 0 primary next, 1 secondary next
    bool isTestMode = false;

    std::string rewardedPlacementId = "rewardedVideo";
    std::string videoPlacementId = "video";

    // The identifiers in use, test or live.
    std::string appId;
    std::string adUnitIdBanner;
    std::string adUnitIdInterstitial;
    std::string adUnitIdRewarded;
    std::string deviceID;

    bool check = false;  // the open primary rewarded video has paid out

    // --- Engine hooks ------------------------------------------------------
    void Awake() override;   // set-up
    void Start() override;   // first frame: initialise and preload
    void Update() override;  // raises the networks' events that have come in
    void OnDestroy() override;

    // --- Requests -----------------------------------------------------------
    void RequestBanner();
    void RequestInterstitial();
    void RequestRewardBasedVideo();
    // The request banners and interstitials load with.
    kit::PrimaryAdRequest CreateAdRequest() const;

    // --- Operations --------------------------------------------------------
    void ShowBanner();
    void ShowInterstitial();
    void ShowSecondaryAd();
    void ShowAlternateAd();
    bool CheckRewardedVideoAvailability();
    void ShowRewardedVideoOnPriority(Priority P);
    void ShowPrimaryRewardedAd();

    // --- Results to the active scene ---------------------------------------
    void GiveRewardedVideoRewardOnSuccessfullyComplete();
    void RewardedVideoNotAvailable();
    void UserSkippedRewardedVideoAd();

    // Reports "not available" every frame until the rewarded placement is
    // ready, then shows it.
    engine::Routine WaitForSecondaryRewardedAd();
    void HandleSecondaryShowResult(kit::AdShowResult result);

    // --- Banner events ------------------------------------------------------
    void HandleAdLoaded();
    void HandleFailedToReceiveAd(std::string_view message);
    void HandleAdOpened();
    void HandleAdClosed();
    void HandleAdLeftApplication();

    // --- Interstitial events ------------------------------------------------
    void HandleInterstitialLoaded();
    void HandleInterstitialFailedToLoad(std::string_view message);
    void HandleInterstitialOpened();
    void HandleInterstitialClosed();
    void HandleInterstitialLeftApplication();

    // --- Rewarded-video events ----------------------------------------------
    void HandleRewardBasedVideoLoaded();
    void HandleRewardBasedVideoFailedToLoad(std::string_view message);
    void HandleRewardBasedVideoOpened();
    void HandleRewardBasedVideoStarted();
    void HandleRewardBasedVideoRewarded(double amount, std::string_view type);
    void HandleRewardBasedVideoClosed();
    void HandleRewardBasedVideoLeftApplication();

private:
    kit::AdNetworks& Networks() const;
    // The primary network has its application id and this unit id.
    bool CanLoadPrimary(const std::string& adUnitId) const;
    void TellMissingIdentifiers();
    void SubscribeRewardedVideo();
    void UnsubscribeRewardedVideo();

    static constexpr int kRewardedEvents = 7;
    int rewardedTokens_[kRewardedEvents] = {};
    bool primaryInitialised_ = false;
};

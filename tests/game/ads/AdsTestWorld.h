#pragma once

// The ads facade in a test world, made the way the app makes it: settings
// first, then a persistent object with the facade. Also a stand-in for the
// gun shop's rewarded-video answers, and scenes with a chosen build index.

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/content/SceneLoader.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "game/ads/AdsManager.h"
#include "game/ads/AdsSettings.h"
#include "game/ads/RewardedVideoShop.h"
#include "kits/services/AdNetworks.h"
#include "kits/services/PrimaryAdNetwork.h"
#include "kits/services/SecondaryAdNetwork.h"
#include "support/TestWorld.h"

namespace ads_test {

// Counts the answers the gun shop would get.
class ShopDouble : public RewardedVideoShop {
public:
    int rewards = 0;
    int notAvailable = 0;
    int watchFullVideo = 0;
    void GiveRewardedVideoReward() override { ++rewards; }
    void VideoNotAvailable() override { ++notAvailable; }
    void WatchFullVideo() override { ++watchFullVideo; }
};

// Identifiers the simulators accept, as content/settings/ads.json gives them.
inline AdsSettings SimSettings() {
    AdsSettings s;
    s.androidPrimaryAppId = "sim-app";
    s.androidPrimaryBanner = "sim-banner";
    s.androidPrimaryInterstitial = "sim-interstitial";
    s.androidPrimaryRewarded = "sim-rewarded";
    s.androidPrimaryTestAppId = "sim-test-app";
    s.androidPrimaryTestBanner = "sim-test-banner";
    s.androidPrimaryTestInterstitial = "sim-test-interstitial";
    s.androidPrimaryTestRewarded = "sim-test-rewarded";
    s.androidSecondaryId = "sim-game";
    s.galaxyE7TestDeviceId = "E7000000000000000000000000000000";
    s.galaxyTabATestDeviceId = "7AB00000000000000000000000000000";
    s.otherTestDeviceId = "0FF00000000000000000000000000000";
    s.J7TestDeviceId = "A7000000000000000000000000000000";
    return s;
}

class AdsTest : public ::testing::Test {
protected:
    // Set-up runs now; the first frame (initialise and preload) on the next Step.
    AdsManager& CreateAds(const AdsSettings& settings = SimSettings()) {
        AdsSettings::Of(t.world) = settings;
        engine::GameObject& go = t.world.CreateGameObject("AdsManager");
        AdsManager& ads = go.AddComponent<AdsManager>();
        adsObject = &go;
        return ads;
    }
    // A fresh empty scene with this build index, holding the shop double if asked.
    ShopDouble* OpenScene(int buildIndex, bool withShop) {
        auto scene = std::make_unique<engine::Scene>();
        scene->name = "Scene" + std::to_string(buildIndex);
        scene->buildIndex = buildIndex;
        t.world.scenes().ActivateScene(std::move(scene));
        if (!withShop) return nullptr;
        return &t.world.CreateGameObject("GunShop").AddComponent<ShopDouble>();
    }

    kit::AdNetworks& Networks() { return kit::AdNetworks::Of(t.world); }
    kit::PrimaryAdNetwork& Primary() { return *Networks().primarySimulator(); }
    kit::SecondaryAdNetwork& Secondary() { return *Networks().secondarySimulator(); }
    int LogCount(const std::string& line) { return t.world.log.Count(line); }

    test::TestWorld t;
    engine::GameObject* adsObject = nullptr;
};

}  // namespace ads_test

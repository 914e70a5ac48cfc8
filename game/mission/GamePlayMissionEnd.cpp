// The end of a mission: the cleared and failed panels, the rewards, the
// unlocked missions, the rating prompt and the revive offer.

#include "game/mission/GamePlay.h"
#include "game/mission/GamePlayShow.h"

#include <algorithm>
#include <limits>
#include <string_view>

#include <fmt/format.h>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/store/ProgressStore.h"
#include "engine/ui/Text.h"
#include "game/ads/AdsManager.h"
#include "game/core/AnalyticsEvents.h"
#include "game/core/GameConstantsLocal.h"
#include "game/core/ProgressKeys.h"
#include "game/enemies/MissionHealthBar.h"
#include "game/player/CharacterHealth.h"

namespace {

constexpr float kReviveNoticeShown = 5.0f;  // seconds of game time

using gameplay::Show;

}  // namespace

engine::Routine GamePlay::WaitForLevelClearedScreen() {
    co_await engine::Wait(1.0f);
    co_await engine::Wait(2.0f);
    LevelCleared();
}

engine::Routine GamePlay::WaitForLevelFailedScreen() {
    co_await engine::Wait(1.0f);
    co_await engine::Wait(2.0f);
    ShowFailedPanel();
}

void GamePlay::LevelCleared() {
    GameConstantsLocal& G = GameConstantsLocal::Of(world());
    Show(missionClearedBanner, false);
    UnlockLevels();

    if (cashEarnStatement)
        cashEarnStatement->SetText(fmt::format("You Have earned {} cash.", levelReward));
    AddToStoreInt(ProgressKeys::CurrentCash, levelReward);
    if (levelRewardDiamond > 0) {
        if (cashEarnStatement)
            cashEarnStatement->SetText(fmt::format("You Have earned {} cash and {} Diamond.",
                                                   levelReward, levelRewardDiamond));
        AddToStoreInt(ProgressKeys::Diamond, levelRewardDiamond);
    }

    Show(levelClearedPanel, true);
    if (missionCompleteSound) missionCompleteSound->Play();
    SetCrosshair(false);
    if (G.LevelNo == G.maxLevels) Show(nextButton, false);
    if (forestSound) forestSound->Pause();
    if (world().application.platform != engine::RuntimePlatform::IOS) CallRatePanel();
    if (AdsManager* ads = AdsManager::instance(world())) ads->ShowAlternateAd();

    AnalyticsEvents::EarnVirtualCurrency(world(), levelReward);
    SetAnalyticsLevelEnd();
}

void GamePlay::UnlockLevels() {
    GameConstantsLocal& G = GameConstantsLocal::Of(world());
    engine::World& w = world();
    if (!w.hasStore()) return;
    const std::string_view key = G.SelectedZone == GameConstantsLocal::Zone::Zone2
                                     ? ProgressKeys::UnlockedLevelsZone2
                                     : ProgressKeys::UnlockedLevels;
    const int unlocked = w.store().GetInt(key);
    // Wide arithmetic: a stored value at either int limit is compared as stored.
    if (static_cast<long long>(G.LevelNo) - 1 == unlocked) w.store().SetInt(key, unlocked + 1);
}

void GamePlay::CallRatePanel() {
    engine::World& w = world();
    if (!w.hasStore()) return;
    engine::ProgressStore& store = w.store();
    if (store.GetInt(ProgressKeys::ClickRateUS) != 0) return;
    const int cleared = store.GetInt(ProgressKeys::CheckRateUS);
    if (cleared <= 3) {
        store.SetInt(ProgressKeys::CheckRateUS, cleared + 1);
    } else {
        Show(ratePanel, true);
        store.SetInt(ProgressKeys::CheckRateUS, 0);
    }
}

void GamePlay::AddToStoreInt(std::string_view key, int amount) {
    engine::World& w = world();
    if (!w.hasStore()) return;
    const long long sum = static_cast<long long>(w.store().GetInt(key)) + amount;
    w.store().SetInt(key,
                     static_cast<int>(std::clamp<long long>(sum, std::numeric_limits<int>::min(),
                                                            std::numeric_limits<int>::max())));
}

void GamePlay::ShowFailedPanel() {
    // The revive offer opens over a failed panel that already stands; closing
    // the offer must not run the panel again, which would play its sound and
    // ask for a second interstitial for the same mission end.
    const bool standing = levelFailedPanel && levelFailedPanel->activeInHierarchy();
    Show(revivePanel, false);
    world().SetTimeScale(0.0f);
    if (standing) return;
    if (failedReasonText) failedReasonText->SetText(FailedReason());
    Show(levelFailedPanel, true);
    if (forestSound) forestSound->Pause();
    if (MissionFailedSound) MissionFailedSound->Play();
    if (AdsManager* ads = AdsManager::instance(world())) ads->ShowAlternateAd();
}

std::string GamePlay::FailedReason() const {
    const GameConstantsLocal& G = GameConstantsLocal::Of(world());
    if (G.AllyKilled) return "Your ally was killed.";
    if (G.PlayerKilled) return "You were killed.";
    if (timeCount <= 0.0f) return "Time is up.";
    return "";
}

void GamePlay::LevelFailed() {
    if (reviveStatement) reviveStatement->SetText("Watch video to Revive for free.");
    const bool timeUp = timeCount <= 0.0f;
    Show(reviveTimeAnim, timeUp);
    Show(reviveLifeAnim, !timeUp);
    world().SetTimeScale(0.0f);
    Show(revivePanel, true);
}

void GamePlay::OnCompleteReviveAnim() {
    if (!revive && timeCount <= 0.0f) ShowFailedPanel();
}

void GamePlay::OnClickReviveButton() {
    PlayButtonClick();
    videoCheck = true;
    if (AdsManager* ads = AdsManager::instance(world())) {
        ads->ShowRewardedVideoOnPriority(AdsManager::Priority::PrimaryFirst);
    } else {
        // Without the facade (the scene run on its own) no video can come.
        log().Info("There is no ads facade; the revive video is not available.");
        VideoNotAvailable();
    }
}

void GamePlay::GiveRewardedVideoReward() {
    CharacterHealth* health = isSniperMission ? allyCharacterHealth.get() : PlayerCharacterHealth();
    if (health) health->Health = health->MaxHealth;
    revive = false;
    // A revive taken from the offer closes it. Under a failed panel the
    // mission has ended and stays still; otherwise the game runs on.
    Show(revivePanel, false);
    const bool ended = levelFailedPanel && levelFailedPanel->activeInHierarchy();
    world().SetTimeScale(ended ? 0.0f : 1.0f);
}

void GamePlay::VideoNotAvailable() {
    // Only the first answer to this controller's own request counts.
    if (!videoCheck) return;
    revive = false;
    videoCheck = false;
    if (reviveStatement) reviveStatement->gameObject().SetActive(true);
    engine::GameObject* button = reviveBTN.get();
    if (isSniperMission) {
        auto* allyBar = dynamic_cast<MissionHealthBar*>(allyHealthBar.get());
        button = allyBar ? allyBar->ReviveBtn.get() : nullptr;
    }
    if (button) button->SetActive(false);
    Invoke(
        [this] {
            if (reviveStatement) reviveStatement->gameObject().SetActive(false);
        },
        kReviveNoticeShown);
}

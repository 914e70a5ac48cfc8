#include "game/mission/GamePlay.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>

#include <fmt/format.h>

#include "engine/audio/AudioSource.h"
#include "engine/content/Template.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/Animator.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSettings.h"
#include "engine/store/ProgressStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/GameConstantsLocal.h"
#include "game/core/ProgressKeys.h"
#include "game/core/SceneIndex.h"
#include "game/enemies/MissionHealthBar.h"
#include "game/menus/TextTyper.h"
#include "game/mission/AdsManager.h"
#include "game/mission/AnalyticsEvents.h"
#include "game/mission/CharacterHealth.h"
#include "game/mission/MissionTable.h"
#include "kits/third_person/Crosshair.h"
#include "kits/third_person/Gun.h"
#include "kits/third_person/ThirdPersonController.h"

namespace {

constexpr float kHeadshotTimeBonus = 5.0f;      // seconds on the clock
constexpr float kHeadshotPopupLifetime = 1.5f;  // seconds
constexpr float kHealthAddedShown = 1.5f;       // seconds
constexpr float kLowTime = 10.0f;               // seconds left when the clock warns
constexpr float kSlowMotionFarClip = 5.0f;      // world units
constexpr float kFollowBulletTimeScale = 0.05f;
constexpr float kReviveNoticeShown = 5.0f;  // seconds of game time

void Show(const engine::Ref<engine::GameObject>& go, bool on) {
    if (go) go->SetActive(on);
}

}  // namespace

// ---------------------------------------------------------------- set-up

void GamePlay::Awake() {
    GameConstantsLocal& G = GameConstantsLocal::Of(world());
    engine::World& w = world();

    if (engine::GameObject* music = w.Find("MenuSound")) {
        menuSound = music->GetComponent<engine::AudioSource>();
        // Keeps its place; leaving the mission resumes it.
        if (menuSound) menuSound->Pause();
    }

    if (G.SelectedZone != GameConstantsLocal::Zone::Zone1) return;

    const int index = G.MissionIndex();
    engine::Transform* start = positionManager ? positionManager->GetChild(index) : nullptr;
    if (start) {
        if (player) {
            player->transform().SetPosition(start->position());
            player->transform().SetRotation(start->rotation());
        }
        if (cameraTransform) cameraTransform->SetRotation(start->rotation());
    } else {
        log().Info(fmt::format(
            "Mission {} has no start position under the position manager; the player stays "
            "where the scene put it.",
            G.LevelNo));
    }

    Show(player, true);
    if (cameraTransform) cameraTransform->gameObject().SetActive(true);
    engine::Transform* missionSet = levelManager ? levelManager->GetChild(index) : nullptr;
    if (missionSet) {
        missionSet->gameObject().SetActive(true);
    } else {
        log().Info(fmt::format(
            "Mission {} has no point-and-enemy set under the level manager; no enemies are "
            "switched on.",
            G.LevelNo));
    }
    if (levelManager) levelManager->gameObject().SetActive(true);
    if (positionManager) positionManager->gameObject().SetActive(true);

    // The inventory is in the gun shop's catalogue order.
    const int gun = w.hasStore() ? w.store().GetInt(ProgressKeys::SelectedVehicle, 0) : 0;
    if (playerCharacter) {
        const auto& weapons = playerCharacter->Weapons;
        if (gun >= 0 && gun < static_cast<int>(weapons.size())) {
            playerCharacter->EquipRequest = weapons[static_cast<size_t>(gun)];
        } else {
            log().Info(fmt::format(
                "Stored gun {} is not in the player's inventory of {} guns; the player keeps "
                "the gun it was placed with.",
                gun, weapons.size()));
        }
    }
}

// ---------------------------------------------------------------- mission start

void GamePlay::Start() {
    GameConstantsLocal& G = GameConstantsLocal::Of(world());
    world().SetTargetFrameRate(60);

    G.ResetMissionState();
    levelReward = 0;
    levelRewardDiamond = 0;
    isEnd = true;

    SetLevelDetails();

    SetClockWarning(false);
    if (TimeText) TimeText->color = engine::colors::white;

    GunsLockHandler();
    SetAnalytics();
    SetZoneTextures(G.LevelNo > 20 ? 1 : 0);
    if (world().application.platform == engine::RuntimePlatform::Editor)
        Show(nextDestinationButton, true);
    SetSkyWRTMode();
}

void GamePlay::SetAnalytics() {
    GameConstantsLocal& G = GameConstantsLocal::Of(world());
    AnalyticsEvents::SetAnalytics(world(), G.LevelNo);
}

void GamePlay::SetAnalyticsLevelEnd() {
    GameConstantsLocal& G = GameConstantsLocal::Of(world());
    AnalyticsEvents::SetAnalyticsLevelEnd(world(), G.LevelNo);
}

// ---------------------------------------------------------------- mission table

void GamePlay::SetLevelDetails() {
    GameConstantsLocal& G = GameConstantsLocal::Of(world());
    CharacterHealth* health = PlayerCharacterHealth();
    if (const MissionRow* row = MissionTable::Find(G.LevelNo)) {
        levelReward = row->cash;
        levelTime = row->time;
        missionStatementString = std::string(row->statement);
        if (row->diamonds != 0) levelRewardDiamond = row->diamonds;
        if (health) {
            health->Health = row->health;
            health->MaxHealth = row->health;
        }
    } else {
        log().Info(fmt::format(
            "Mission {} is not in the mission table (1 to {}); its reward, time, statement and "
            "health stay as they were.",
            G.LevelNo, MissionTable::kLastMission));
    }

    timeCount = levelTime;
    healthReward = health ? health->Health * 0.25f : 0.0f;
    WriteClock(levelTime);

    if (objectiveSound) objectiveSound->Play();
    Show(objectivePanel, true);

    if (missionNo) missionNo->SetText(fmt::format("Mission  {}", G.LevelNo));
    if (missionStatementTyper) {
        if (engine::Text* line = missionStatementTyper->TextComponent())
            line->SetText(missionStatementString);
    }
    if (missionStatementPaused)
        missionStatementPaused->SetText("Objective\n" + missionStatementString);

    world().SetTimeScale(0.0f);
}

void GamePlay::SetZoneTextures(int zoneIndex) {
    if (zoneIndex < 0 || zoneIndex >= static_cast<int>(zoneTextures.size())) {
        log().Info(fmt::format(
            "There are no zone materials for zone {} ({} zones are set); the scenery keeps its "
            "materials.",
            zoneIndex, zoneTextures.size()));
        return;
    }
    const ZoneTextures& zone = zoneTextures[static_cast<size_t>(zoneIndex)];
    auto copy = [](const engine::Ref<engine::Material>& shared,
                   const engine::Ref<engine::Material>& from) {
        if (shared && from) shared->CopyPropertiesFromMaterial(*from);
    };
    copy(containerMaterial, zone.containerTexture);
    copy(floorMaterial, zone.floorTexture);
    copy(hurdleMaterial, zone.hurdleTexture);
    copy(roadMaterial, zone.roadTexture);
    copy(roadPathMaterial, zone.roadPathTexture);
    copy(streetHouseMaterial, zone.streetHouseTexture);
}

void GamePlay::SetSkyWRTMode() {
    GameConstantsLocal& G = GameConstantsLocal::Of(world());
    engine::RenderSettings::Of(world()).skybox = G.LevelNo <= 20 ? forestSkybox : citySkybox;
    // The ambience goes with the sky: the city missions hear the city.
    if (G.LevelNo > 20 && cityAmbience && forestSound &&
        forestSound->clip.name != cityAmbience.name) {
        const bool playing = forestSound->isPlaying();
        forestSound->clip = cityAmbience;
        if (playing) forestSound->Play();
    }
}

// ---------------------------------------------------------------- the tick

void GamePlay::Update() {
    GameConstantsLocal& G = GameConstantsLocal::Of(world());
    if (isEnd) return;

    if (timeCount > 0.0f) {
        timeCount -= time().deltaTime;
        if (timeCount < kLowTime && !ClockWarning()) {
            SetClockWarning(true);
            if (TimeText) TimeText->color = engine::colors::red;
        } else if (timeCount > kLowTime && ClockWarning()) {
            SetClockWarning(false);
            if (TimeText) TimeText->color = engine::colors::white;
        }
        // Run out, the clock keeps its last value.
        if (timeCount > 0.0f) WriteClock(timeCount);
    }

    UpdateDamageIndicator();
    UpdateKillsText();

    // A win is tested first: the last kill and the time-out in one frame win.
    if (G.LevelCleared) {
        isEnd = true;
        SetCrosshair(false);
        StartRoutine(WaitForLevelClearedScreen());
    } else if (timeCount <= 0.0f || G.PlayerKilled || G.AllyKilled) {
        isEnd = true;
        SetCrosshair(false);
        StartRoutine(WaitForLevelFailedScreen());
    }
}

void GamePlay::WriteClock(float time) {
    mins = std::floor(time / 60.0f);
    seconds = std::fmod(time, 60.0f);
    if (!TimeText) return;
    // Each part rounds to whole seconds as a "00" format does, but the
    // rounding is done on the whole time so 119.75 s reads "02:00", never
    // "01:60". Formatted into a buffer: the clock is written every frame.
    long long whole = static_cast<long long>(std::round(time));
    char buffer[48];
    auto end = fmt::format_to_n(buffer, sizeof buffer, "{:02}:{:02}", whole / 60, whole % 60);
    TimeText->SetText(std::string_view(buffer, end.size));
}

bool GamePlay::ClockWarning() const {
    if (TimeText) {
        if (auto* animator = TimeText->GetComponent<engine::Animator>())
            return animator->GetBool("Start");
    }
    return clockWarning_;
}

void GamePlay::SetClockWarning(bool on) {
    clockWarning_ = on;
    if (TimeText) {
        if (auto* animator = TimeText->GetComponent<engine::Animator>())
            animator->SetBool("Start", on);
    }
}

void GamePlay::UpdateDamageIndicator() {
    if (indicatorHelperRoot) {
        engine::Transform* body = playerCharacter ? &playerCharacter->transform()
                                  : player        ? &player->transform()
                                                  : nullptr;
        if (body) indicatorHelperRoot->SetPosition(body->position());
        if (cameraTransform) indicatorHelperRoot->SetRotation(cameraTransform->rotation());
    }

    if (indicatorAlpha > 0.0f) {
        indicatorAlpha -= time().deltaTime;
        if (indicatorImage) {
            engine::Color c = engine::colors::white;
            c.a = std::clamp(indicatorAlpha, 0.0f, 1.0f);
            indicatorImage->color = c;
        }
    }

    // Once the attacker is gone the arrow keeps its last direction.
    if (enemy && indicatorHelper) {
        indicatorHelper->LookAt(enemy->position());
        const float yaw = indicatorHelper->localEulerAngles().y;
        if (indicatorRotate)
            indicatorRotate->transform().SetLocalRotation(
                engine::QuatFromEulerDegrees({0.0f, 0.0f, -yaw}));
    }
}

void GamePlay::UpdateKillsText() {
    GameConstantsLocal& G = GameConstantsLocal::Of(world());
    if (!killsText || shownKills_ == G.enemiesKilledCount) return;
    shownKills_ = G.enemiesKilledCount;
    char buffer[16];
    auto end = fmt::format_to_n(buffer, sizeof buffer, "{}", shownKills_);
    killsText->SetText(std::string_view(buffer, end.size));
}

// ---------------------------------------------------------------- end routines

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

// ---------------------------------------------------------------- mission end

void GamePlay::LevelCleared() {
    GameConstantsLocal& G = GameConstantsLocal::Of(world());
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
    Show(levelFailedPanel, true);
    if (forestSound) forestSound->Pause();
    if (MissionFailedSound) MissionFailedSound->Play();
    if (AdsManager* ads = AdsManager::instance(world())) ads->ShowAlternateAd();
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

// ---------------------------------------------------------------- HUD buttons

void GamePlay::PlayButtonClick() {
    if (buttonClickSoundGP) buttonClickSoundGP->Play();
}

void GamePlay::OnClickObjectivePanelOk() {
    PlayButtonClick();
    world().SetTimeScale(1.0f);
    Show(objectivePanel, false);
    isEnd = false;
}

void GamePlay::OnClickPause() {
    PlayButtonClick();
    SetCrosshair(false);
    Show(pausePanel, true);
    world().SetTimeScale(0.0f);
}

void GamePlay::OnClickResume() {
    PlayButtonClick();
    SetCrosshair(true);
    Show(pausePanel, false);
    world().SetTimeScale(1.0f);
}

void GamePlay::OnClickRestart() {
    PlayButtonClick();
    world().SetTimeScale(1.0f);
    StartRoutine(LoadLevelLoadingProgress(world().scenes().activeScene().buildIndex));
}

void GamePlay::OnClickExit() {
    PlayButtonClick();
    world().SetTimeScale(1.0f);
    ResumeMenuMusic();
    world().scenes().LoadScene(SceneIndex::MainMenu);
}

void GamePlay::OnClickUpgrade() {
    PlayButtonClick();
    world().SetTimeScale(1.0f);
    ResumeMenuMusic();
    world().scenes().LoadScene(SceneIndex::GunShop);
}

void GamePlay::OnClickNextLevel() {
    GameConstantsLocal& G = GameConstantsLocal::Of(world());
    PlayButtonClick();
    G.LevelNo += 1;
    world().SetTimeScale(1.0f);
    Show(objectivePanel, false);
    ResumeMenuMusic();
    world().scenes().LoadScene(SceneIndex::LevelSelection);
}

engine::Transform* GamePlay::GunButtonHolder() const {
    if (!selectGunPanel) return nullptr;
    return selectGunPanel->transform().GetChild(0);
}

void GamePlay::GunsLockHandler() {
    engine::Transform* holder = GunButtonHolder();
    if (!holder) return;
    // The last two children of the holder are not gun buttons.
    const int buttons = std::max(holder->childCount() - 2, 0);
    if (buttons != static_cast<int>(gunsName.size())) {
        log().Info(fmt::format(
            "The gun panel has {} gun buttons but {} gun names; buttons without a name stay "
            "locked.",
            buttons, gunsName.size()));
    }
    engine::World& w = world();
    for (int i = 0; i < buttons; ++i) {
        engine::Transform* button = holder->GetChild(i);
        // Anything but 1 is not owned.
        const bool owned = w.hasStore() && i < static_cast<int>(gunsName.size()) &&
                           w.store().GetInt(gunsName[static_cast<size_t>(i)]) == 1;
        if (auto* b = button->gameObject().GetComponent<engine::Button>()) b->interactable = owned;
        if (engine::Transform* lock = button->GetChild(1)) lock->gameObject().SetActive(!owned);
    }
}

void GamePlay::OnClickGunButton() {
    PlayButtonClick();
    if (engine::Transform* holder = GunButtonHolder()) {
        const int buttons = std::max(holder->childCount() - 2, 0);
        for (int i = 0; i < buttons; ++i) {
            if (engine::Transform* mark = holder->GetChild(i)->GetChild(2))
                mark->gameObject().SetActive(i == selectedWeaponIndex);
        }
    }
    Show(selectGunPanel, true);
    world().SetTimeScale(0.0f);
}

void GamePlay::OnClickGunButton(int GunIndex) {
    PlayButtonClick();
    selectedWeaponIndex = GunIndex;
    Show(selectGunPanel, false);
    world().SetTimeScale(1.0f);
}

void GamePlay::OnClickGunSelectionBack() {
    PlayButtonClick();
    Show(selectGunPanel, false);
    world().SetTimeScale(1.0f);
}

void GamePlay::OnClickModeButton(int /*mode*/) {
    PlayButtonClick();
}

void GamePlay::OnClickRate() {
    PlayButtonClick();
    engine::World& w = world();
    if (w.hasStore()) w.store().SetInt(ProgressKeys::ClickRateUS, 1);
    Show(ratePanel, false);
    if (storePagePrefix.empty() || applicationIdentifier.empty()) {
        log().Info(
            "The store page is not set (storePagePrefix and applicationIdentifier of GamePlay); "
            "the rating page is not opened.");
        return;
    }
    w.application.OpenURL(storePagePrefix + applicationIdentifier);
}

void GamePlay::OnClickRateCross() {
    PlayButtonClick();
    Show(ratePanel, false);
}

void GamePlay::ResumeMenuMusic() {
    if (menuSound) menuSound->UnPause();
}

engine::Routine GamePlay::LoadLevelLoadingProgress(int sceneIndex) {
    ResumeMenuMusic();
    Show(loadingPanel, true);
    asyncOper = world().scenes().LoadSceneAsync(sceneIndex);
    while (!asyncOper->isDone) {
        if (loadingBar) loadingBar->SetFillAmount(asyncOper->progress);
        co_await engine::NextFrame();
    }
}

// ---------------------------------------------------------------- hooks

void GamePlay::SetEnemyDisplayIndicator(engine::Transform* attacker) {
    enemy = attacker;
    indicatorAlpha = indicatorVisibleTime;
}

void GamePlay::ShowDisableObjects(bool show) {
    for (const auto& go : disableObjects) Show(go, show);
}

void GamePlay::SetCrosshair(bool on) {
    if (crosshair) crosshair->SetEnabled(on);
}

void GamePlay::EnableSlowMotionBullet() {
    GameConstantsLocal& G = GameConstantsLocal::Of(world());
    ShowDisableObjects(false);
    G.ApplyDamage = false;
}

void GamePlay::DisableSlowMotionBullet() {
    GameConstantsLocal& G = GameConstantsLocal::Of(world());
    if (isEnd) return;
    ShowDisableObjects(true);
    G.ApplyDamage = true;
}

engine::Camera* GamePlay::GameplayCamera() const {
    if (cameraTransform) {
        if (auto* camera =
                cameraTransform->gameObject().GetComponentInChildren<engine::Camera>(true))
            return camera;
    }
    return engine::Camera::main(world());
}

void GamePlay::DisableObjectOnSlowMotionBullet() {
    ShowDisableObjects(false);
    for (const auto& go : disableImages) {
        if (!go) continue;
        if (auto* image = go->GetComponent<engine::Image>()) image->SetEnabled(false);
    }
    if (engine::Camera* camera = GameplayCamera()) {
        slowMotionFarValue = camera->farClipPlane;
        camera->farClipPlane = kSlowMotionFarClip;
    }
    if (playerCharacter) playerCharacter->ClearFireInput();
    SetCrosshair(false);
    world().SetTimeScale(kFollowBulletTimeScale);
}

void GamePlay::EnableObjectOnSlowMotionBullet() {
    StartRoutine(RestoreAfterSlowMotionBullet());
}

engine::Routine GamePlay::RestoreAfterSlowMotionBullet() {
    world().SetTimeScale(1.0f);
    if (engine::Camera* camera = GameplayCamera()) camera->farClipPlane = slowMotionFarValue;
    co_await engine::Wait(0.1f);
    ShowDisableObjects(true);
    for (const auto& go : disableImages) {
        if (!go) continue;
        if (auto* image = go->GetComponent<engine::Image>()) image->SetEnabled(true);
    }
    SetCrosshair(true);
}

void GamePlay::HeadshotAnim() {
    engine::Transform* parent = UiCanvas ? &UiCanvas->transform() : nullptr;
    if (engine::GameObject* popup = engine::Instantiate(world(), headshotObject, parent))
        world().Destroy(popup, kHeadshotPopupLifetime);
    StartRoutine(AddHealthAfterHeadshot());
}

engine::Routine GamePlay::AddHealthAfterHeadshot() {
    CharacterHealth* health = PlayerCharacterHealth();
    if (!health || health->Health >= health->MaxHealth) co_return;
    // Health's own per-frame step pulls an overshoot back to the maximum.
    health->Health += healthReward;
    Show(healthBGImage, true);
    Show(healthPlus, true);
    co_await engine::Wait(kHealthAddedShown);
    Show(healthBGImage, false);
    Show(healthPlus, false);
}

void GamePlay::AddHeadShotReward() {
    timeCount += kHeadshotTimeBonus;
}

CharacterHealth* GamePlay::PlayerCharacterHealth() const {
    if (!playerCharacter) return nullptr;
    return playerCharacter->GetComponent<CharacterHealth>();
}

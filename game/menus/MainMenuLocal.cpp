/*
 * Sets up the menu scene and answers its buttons. Start picks the objects for the platform, frees
 * the cursor, resets the time scale and brings the saved volume into the slider and the audio. The
 * volume lives in the store, the slider and the audio master; the slider handler carries a change
 * from the slider to the other two. Handlers that lead to a web page open nothing while their
 * address is empty.
 */
#include "game/menus/MainMenuLocal.h"

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/store/ProgressStore.h"
#include "game/core/AnalyticsEvents.h"
#include "game/core/ProgressKeys.h"
#include "game/menus/MenuScenes.h"

namespace {

constexpr float kDefaultVolume = 1.0f;

void ShowAll(const std::vector<engine::Ref<engine::GameObject>>& objects, bool on) {
    for (const auto& go : objects)
        if (go) go->SetActive(on);
}

}  // namespace

void MainMenuLocal::Start() {
    engine::World& w = world();
    const bool onIos = w.application.platform == engine::RuntimePlatform::IOS;
    ShowAll(ios, onIos);
    // Both lists follow the one flag, so they are never switched on together; every platform but
    // iOS takes this one.
    ShowAll(android, !onIos);

    w.application.cursorLock = engine::CursorLockMode::None;
    w.SetTimeScale(1.0f);

    const float stored =
        w.hasStore() ? w.store().GetFloat(ProgressKeys::Volume, kDefaultVolume) : kDefaultVolume;
    if (volumeSlider) {
        // Restoring the stored value is not a change by the player: nothing
        // is written back.
        volumeSlider->SetValueWithoutNotify(stored);
        // Read back from the slider instead of using `stored`, so the sound matches the slider
        // even if it adjusts the value it was given.
        w.audio.masterVolume = volumeSlider->value();
    } else {
        w.audio.masterVolume = stored;
    }

    AnalyticsEvents::LogEvent(w, AnalyticsEvents::CurrentSceneMainMenu);
}

void MainMenuLocal::PlayButtonClick() {
    if (buttonClickSound) buttonClickSound->Play();
}

void MainMenuLocal::OnClickPlay() {
    PlayButtonClick();
    MenuScenes::LoadRelative(*this, +1);
}

void MainMenuLocal::OnClickSetting() {
    PlayButtonClick();
    if (settingPanel) settingPanel->SetActive(true);
}

void MainMenuLocal::OnClickSettingBack() {
    PlayButtonClick();
    if (settingPanel) settingPanel->SetActive(false);
}

void MainMenuLocal::OnSliderVolumeChange() {
    if (!volumeSlider) return;
    engine::World& w = world();
    const float volume = volumeSlider->value();
    // Without a store the volume still changes, but Start finds nothing to restore next time.
    if (w.hasStore()) w.store().SetFloat(ProgressKeys::Volume, volume);
    w.audio.masterVolume = volume;
}

void MainMenuLocal::OnClickRate() {
    PlayButtonClick();
    engine::World& w = world();
    // Written before the page settings are checked, so the click is recorded even when no page
    // opens.
    if (w.hasStore()) w.store().SetInt(ProgressKeys::ClickRateUS, 1);
    if (storePagePrefix.empty() || applicationIdentifier.empty()) {
        log().Info(
            "The store page is not set (storePagePrefix and applicationIdentifier of "
            "MainMenuLocal); the rating page is not opened.");
        return;
    }
    w.application.OpenURL(storePagePrefix + applicationIdentifier);
}

void MainMenuLocal::OnClickMoreGames() {
    PlayButtonClick();
    Open(moreGamesAddress, "more-games");
}

void MainMenuLocal::OnClickPrivacyPolicy() {
    // The one button of the menu without a click sound.
    Open(privacyPolicyAddress, "privacy-policy");
}

void MainMenuLocal::OnClickExit() {
    PlayButtonClick();
    world().application.Quit();
}

void MainMenuLocal::Open(const std::string& address, const char* what) {
    if (address.empty()) {
        log().Info(fmt::format("The {} address is not set; nothing is opened.", what));
        return;
    }
    world().application.OpenURL(address);
}

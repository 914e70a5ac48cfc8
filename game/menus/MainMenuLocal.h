#pragma once

#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/ui/Slider.h"

// The main menu: play, the settings panel with the volume slider, rating,
// more games, the privacy policy and exit.
class MainMenuLocal : public engine::Behaviour {
public:
    engine::Ref<engine::AudioSource> buttonClickSound;
    engine::Ref<engine::GameObject> settingPanel;
    engine::Ref<engine::Slider> volumeSlider;              // 0 to 1
    std::vector<engine::Ref<engine::GameObject>> ios;      // shown on iOS only
    std::vector<engine::Ref<engine::GameObject>> android;  // shown everywhere else

    // Settings: the rating page is storePagePrefix followed by
    // applicationIdentifier (the store page's `id` value). None has a
    // built-in value; while one is empty its button opens nothing.
    std::string storePagePrefix;
    std::string applicationIdentifier;
    std::string moreGamesAddress;
    std::string privacyPolicyAddress;

    void Start() override;

    void PlayButtonClick();
    void OnClickPlay();
    void OnClickSetting();
    void OnClickSettingBack();
    // The slider's value-changed handler: stores and applies the volume.
    void OnSliderVolumeChange();
    void OnClickRate();
    void OnClickMoreGames();
    void OnClickPrivacyPolicy();
    void OnClickExit();

private:
    void Open(const std::string& address, const char* what);
};

#pragma once

#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/ui/Text.h"

// Mode selection: every unlocked mode leads to the same level selection;
// a locked mode's mark tells the player how it unlocks.
class SelectMode : public engine::Behaviour {
public:
    engine::Ref<engine::AudioSource> buttonClickSound;
    engine::Ref<engine::GameObject> nightModeBtn;
    engine::Ref<engine::GameObject> nightModeLock;
    engine::Ref<engine::GameObject> chiefRescueModeBtn;
    engine::Ref<engine::GameObject> chiefRescueModeLock;
    engine::Ref<engine::GameObject> commandoNightModeBtn;  // kept as the scene sets them
    engine::Ref<engine::GameObject> commandoNightModeLock;
    engine::Ref<engine::GameObject> airstrikeModeBtn;
    engine::Ref<engine::GameObject> airstrikeModeLock;
    engine::Ref<engine::GameObject> infoPanel;
    engine::Ref<engine::Text> infoStatement;

    void Start() override;

    void PlayButtonClick();
    // The mode is not kept: every mode plays the same missions.
    void OnClickModeButton(int mode);
    void OnClickSelect();
    void OnClickNightModeLock();
    void OnClickChiefRescueModeLock();
    void OnClickCommandoNightModeLock();
    void OnClickAirstrikeModeLock();
    // The OK of every lock message.
    void OnClickNightModeLockInfoOk();
    void OnClickBack();

private:
    void ShowLockMessage(const char* message);
};

/*
 * Shows modes as a button or a lock according to flags in the progress store, and answers taps on
 * both. Start reads the flags once, so a flag set later shows only when Start runs again. A mode
 * button leads to the next scene in the build order, while the locks share one info panel, each
 * with its own message.
 */
#include "game/menus/SelectMode.h"

#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/store/ProgressStore.h"
#include "game/ads/AdsManager.h"
#include "game/core/ProgressKeys.h"
#include "game/menus/MenuDialog.h"
#include "game/menus/MenuScenes.h"

namespace {

// The lock messages, as the player reads them.
constexpr const char* kNightModeLocked =
    "You Need to Play Aerial Strike Assault First to Unlock Night Assault.";
constexpr const char* kChiefRescueModeLocked =
    "You Need to Play Mountain assault First to Unlock Commando Rescue Mission.";
constexpr const char* kCommandoNightModeLocked =
    "You Need to Play Commando Rescue assault First to Unlock Commando Night Assault Mission.";
constexpr const char* kAirstrikeModeLocked =
    "You Need to Play Commando Rescue Mission First to Unlock Aerial Strike Assault.";

}  // namespace

void SelectMode::Start() {
    engine::World& w = world();
    // Ties a progress key to its lock and button. The references point at this object's own
    // fields, so SetActive reaches the scene's objects without copying the handles.
    struct Keyed {
        std::string_view key;
        engine::Ref<engine::GameObject>& lock;
        engine::Ref<engine::GameObject>& button;
    };
    const Keyed modes[] = {
        {ProgressKeys::NightMode, nightModeLock, nightModeBtn},
        {ProgressKeys::ChiefRescueMode, chiefRescueModeLock, chiefRescueModeBtn},
        {ProgressKeys::AirstrikeMode, airstrikeModeLock, airstrikeModeBtn},
    };
    for (const Keyed& mode : modes) {
        // Any value but 0 unlocks the mode; without a store all the modes in the table are locked.
        const bool unlocked = w.hasStore() && w.store().GetInt(mode.key) != 0;
        if (mode.lock) mode.lock->SetActive(!unlocked);
        if (mode.button) mode.button->SetActive(unlocked);
    }
}

void SelectMode::PlayButtonClick() {
    if (buttonClickSound) buttonClickSound->Play();
}

void SelectMode::OnClickModeButton(int /*mode*/) {
    PlayButtonClick();
    OnClickSelect();
}

// Makes no click sound itself, as OnClickModeButton has already played it.
void SelectMode::OnClickSelect() {
    MenuScenes::LoadRelative(*this, +1);
}

// The lock handlers share one panel and one text, so a new message replaces the one before.
void SelectMode::ShowLockMessage(const char* message) {
    PlayButtonClick();
    ShowDialog(infoPanel.get(), infoStatement.get(), message);
}

void SelectMode::OnClickNightModeLock() {
    ShowLockMessage(kNightModeLocked);
}

void SelectMode::OnClickChiefRescueModeLock() {
    ShowLockMessage(kChiefRescueModeLocked);
}

void SelectMode::OnClickCommandoNightModeLock() {
    ShowLockMessage(kCommandoNightModeLocked);
}

void SelectMode::OnClickAirstrikeModeLock() {
    ShowLockMessage(kAirstrikeModeLocked);
}

void SelectMode::OnClickNightModeLockInfoOk() {
    PlayButtonClick();
    if (infoPanel) infoPanel->SetActive(false);
}

void SelectMode::OnClickBack() {
    // Without an AdsManager the ad is skipped and the way back still works.
    if (AdsManager* ads = AdsManager::instance(world())) ads->ShowSecondaryAd();
    PlayButtonClick();
    MenuScenes::LoadRelative(*this, -1);
}

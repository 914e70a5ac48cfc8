/*
 * Registers the menus' behaviour classes with the engine's type registry, tying text names to
 * member pointers. Everything happens in one call to RegisterMenuTypes, with a chained expression
 * per type; Garage alone adds its members through its own static function. The compiler does not
 * compare a string with the member beside it, so renaming a member leaves its registered name
 * unchanged until the string is edited too.
 */
#include "game/menus/MenuTypes.h"

#include "engine/content/Registry.h"
#include "game/menus/Garage.h"
#include "game/menus/MainMenuLocal.h"
#include "game/menus/SelectLevel.h"
#include "game/menus/SelectMode.h"
#include "game/menus/Splash.h"
#include "game/menus/TextTyper.h"

void RegisterMenuTypes(engine::TypeRegistry& registry) {
    // Each string in this function repeats its member's exact spelling, capitals and underscores
    // included, as objective_text shows.
    registry.Register<TextTyper>("TextTyper")
        .Field("letterPause", &TextTyper::letterPause)
        .Field("typeClip", &TextTyper::typeClip)
        .Field("objective_text", &TextTyper::objective_text);
    registry.Register<Splash>("Splash")
        .Field("menuSound", &Splash::menuSound)
        .Field("time", &Splash::time);
    // PlayButtonClick and Open have no entry because the other handlers call them directly. The
    // ios and android fields are lists of references, while the rest are single references or
    // strings.
    registry.Register<MainMenuLocal>("MainMenuLocal")
        .Field("buttonClickSound", &MainMenuLocal::buttonClickSound)
        .Field("settingPanel", &MainMenuLocal::settingPanel)
        .Field("volumeSlider", &MainMenuLocal::volumeSlider)
        .Field("ios", &MainMenuLocal::ios)
        .Field("android", &MainMenuLocal::android)
        .Field("storePagePrefix", &MainMenuLocal::storePagePrefix)
        .Field("applicationIdentifier", &MainMenuLocal::applicationIdentifier)
        .Field("moreGamesAddress", &MainMenuLocal::moreGamesAddress)
        .Field("privacyPolicyAddress", &MainMenuLocal::privacyPolicyAddress)
        .Method("OnClickPlay", &MainMenuLocal::OnClickPlay)
        .Method("OnClickSetting", &MainMenuLocal::OnClickSetting)
        .Method("OnClickSettingBack", &MainMenuLocal::OnClickSettingBack)
        .Method("OnSliderVolumeChange", &MainMenuLocal::OnSliderVolumeChange)
        .Method("OnClickRate", &MainMenuLocal::OnClickRate)
        .Method("OnClickMoreGames", &MainMenuLocal::OnClickMoreGames)
        .Method("OnClickPrivacyPolicy", &MainMenuLocal::OnClickPrivacyPolicy)
        .Method("OnClickExit", &MainMenuLocal::OnClickExit);
    // Four modes (night, chief rescue, commando night, airstrike) each take three entries: a
    // button field, a lock field and a click method for the lock. The info panel and its statement
    // are entered once.
    registry.Register<SelectMode>("SelectMode")
        .Field("buttonClickSound", &SelectMode::buttonClickSound)
        .Field("nightModeBtn", &SelectMode::nightModeBtn)
        .Field("nightModeLock", &SelectMode::nightModeLock)
        .Field("chiefRescueModeBtn", &SelectMode::chiefRescueModeBtn)
        .Field("chiefRescueModeLock", &SelectMode::chiefRescueModeLock)
        .Field("commandoNightModeBtn", &SelectMode::commandoNightModeBtn)
        .Field("commandoNightModeLock", &SelectMode::commandoNightModeLock)
        .Field("airstrikeModeBtn", &SelectMode::airstrikeModeBtn)
        .Field("airstrikeModeLock", &SelectMode::airstrikeModeLock)
        .Field("infoPanel", &SelectMode::infoPanel)
        .Field("infoStatement", &SelectMode::infoStatement)
        .Method("OnClickModeButton", &SelectMode::OnClickModeButton)
        .Method("OnClickSelect", &SelectMode::OnClickSelect)
        .Method("OnClickNightModeLock", &SelectMode::OnClickNightModeLock)
        .Method("OnClickChiefRescueModeLock", &SelectMode::OnClickChiefRescueModeLock)
        .Method("OnClickCommandoNightModeLock", &SelectMode::OnClickCommandoNightModeLock)
        .Method("OnClickAirstrikeModeLock", &SelectMode::OnClickAirstrikeModeLock)
        .Method("OnClickNightModeLockInfoOk", &SelectMode::OnClickNightModeLockInfoOk)
        .Method("OnClickBack", &SelectMode::OnClickBack);
    // levelButtons and lockStates are single parent objects whose children are the buttons and
    // locks, so their child order matters. OnClickLevelButton takes the mission number as an int
    // argument. asyncOper and missionStatementString are not registered, since the class fills
    // them itself while it runs.
    registry.Register<SelectLevel>("SelectLevel")
        .Field("buttonClickSound", &SelectLevel::buttonClickSound)
        .Field("levelButtons", &SelectLevel::levelButtons)
        .Field("lockStates", &SelectLevel::lockStates)
        .Field("nextButton", &SelectLevel::nextButton)
        .Field("missionStatement", &SelectLevel::missionStatement)
        .Field("loadingPanel", &SelectLevel::loadingPanel)
        .Field("loadingBar", &SelectLevel::loadingBar)
        .Field("otherModesButtonsView", &SelectLevel::otherModesButtonsView)
        .Field("nightModeButtonsView", &SelectLevel::nightModeButtonsView)
        .Field("levelButtonsNightMode", &SelectLevel::levelButtonsNightMode)
        .Field("lockStatesNightMode", &SelectLevel::lockStatesNightMode)
        .Method("OnClickLevelButton", &SelectLevel::OnClickLevelButton)
        .Method("OnClickSelect", &SelectLevel::OnClickSelect)
        .Method("OnClickBack", &SelectLevel::OnClickBack);
    // The name is given here and the new entry is handed on, so a change to the shop's registered
    // members belongs in Garage::Register.
    Garage::Register(registry.Register<Garage>("Garage"));
}

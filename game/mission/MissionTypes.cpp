/*
 * Binds the mission's C++ types to the names content files use for them. Each Register call opens
 * one type, and the chained calls add its fields and methods as pairs of a string and a member
 * pointer. CharacterHealth and MissionDeathFade also take in the table of their kit base type. The
 * strings are what content refers to: a C++ member can be renamed freely while its string stays,
 * but a changed string needs the same change in every content file that uses it.
 */
#include "game/mission/MissionTypes.h"

#include "engine/audio/AudioSource.h"
#include "engine/content/Registry.h"
#include "engine/render/Material.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ads/AdsManager.h"
#include "game/menus/TextTyper.h"
#include "game/mission/CountGameFPS.h"
#include "game/mission/CutSceneDirector.h"
#include "game/mission/EnableAllyHealthBar.h"
#include "game/mission/GamePlay.h"
#include "game/mission/LevelManager.h"
#include "game/mission/MissionDeathFade.h"
#include "game/mission/MissionPromises.h"
#include "game/mission/PanelAnimation.h"
#include "game/mission/PlayerAutoMovement.h"
#include "game/mission/TargetObjective.h"
#include "game/mission/TestScript.h"
#include "game/player/CharacterHealth.h"
#include "kits/first_person/DeathFade.h"
#include "kits/services/CameraPathPlayer.h"
#include "kits/services/CutSceneSequencer.h"
#include "kits/third_person/CharacterMotor.h"
#include "kits/third_person/Crosshair.h"
#include "kits/third_person/HealthBar.h"
#include "kits/third_person/HealthBase.h"
#include "kits/third_person/ThirdPersonController.h"
#include "kits/third_person/ThirdPersonInput.h"

void RegisterMissionTypes(engine::TypeRegistry& registry) {
    // MissionPromises is registered from its own source file, where the names of its enum are
    // defined, so only the call is needed here.
    RegisterMissionPromises(registry);
    // TargetObjective below has a playerAutoMovement field in turn, so the two components can be
    // linked in both directions, and a change to one link should be checked against the other.
    registry.Register<PlayerAutoMovement>("PlayerAutoMovement")
        .Field("thirdPersonInput", &PlayerAutoMovement::thirdPersonInput)
        .Field("thirdPersonController", &PlayerAutoMovement::thirdPersonController)
        .Field("targetObjective", &PlayerAutoMovement::targetObjective);
    // Only fields are listed, so content can set up this component but has no handler of it to
    // bind to.
    registry.Register<EnableAllyHealthBar>("EnableAllyHealthBar")
        .Field("AllyHealth", &EnableAllyHealthBar::AllyHealth)
        .Field("ZoomButton", &EnableAllyHealthBar::ZoomButton);
    // The fields are the scene links and settings of the mission controller. Running state such as
    // timeCount, indicatorAlpha, selectedWeaponIndex and resumeTimeScale_ is left out, so content
    // cannot set it. Many links may stay empty: Show and the HUD code test them before use. The
    // methods are those bound by name; GiveRewardedVideoReward and VideoNotAvailable are not among
    // them and are reached from code. The cut scenes drop the Play prefix in their content names.
    // Both OnClickGunButton entries need their casts, because the bare member name fits two
    // overloads and the compiler could not choose.
    registry.Register<GamePlay>("GamePlay")
        .Field("playerCharacter", &GamePlay::playerCharacter)
        .Field("buttonClickSoundGP", &GamePlay::buttonClickSoundGP)
        .Field("objectiveSound", &GamePlay::objectiveSound)
        .Field("forestSound", &GamePlay::forestSound)
        .Field("missionCompleteSound", &GamePlay::missionCompleteSound)
        .Field("MissionFailedSound", &GamePlay::MissionFailedSound)
        .Field("UiCanvas", &GamePlay::UiCanvas)
        .Field("nextDestinationButton", &GamePlay::nextDestinationButton)
        .Field("headshotObject", &GamePlay::headshotObject)
        .Field("pausePanel", &GamePlay::pausePanel)
        .Field("objectivePanel", &GamePlay::objectivePanel)
        .Field("levelClearedPanel", &GamePlay::levelClearedPanel)
        .Field("levelFailedPanel", &GamePlay::levelFailedPanel)
        .Field("selectGunPanel", &GamePlay::selectGunPanel)
        .Field("revivePanel", &GamePlay::revivePanel)
        .Field("ratePanel", &GamePlay::ratePanel)
        .Field("loadingPanel", &GamePlay::loadingPanel)
        .Field("reviveTimeAnim", &GamePlay::reviveTimeAnim)
        .Field("reviveLifeAnim", &GamePlay::reviveLifeAnim)
        .Field("nextButton", &GamePlay::nextButton)
        .Field("reviveBTN", &GamePlay::reviveBTN)
        .Field("healthBGImage", &GamePlay::healthBGImage)
        .Field("healthPlus", &GamePlay::healthPlus)
        .Field("TimeText", &GamePlay::TimeText)
        .Field("missionNo", &GamePlay::missionNo)
        .Field("missionStatementPaused", &GamePlay::missionStatementPaused)
        .Field("killsText", &GamePlay::killsText)
        .Field("cashEarnStatement", &GamePlay::cashEarnStatement)
        .Field("reviveStatement", &GamePlay::reviveStatement)
        .Field("failedReasonText", &GamePlay::failedReasonText)
        .Field("missionClearedBanner", &GamePlay::missionClearedBanner)
        .Field("gunsName", &GamePlay::gunsName)
        .Field("missionStatementTyper", &GamePlay::missionStatementTyper)
        .Field("crosshair", &GamePlay::crosshair)
        .Field("player", &GamePlay::player)
        .Field("cameraTransform", &GamePlay::cameraTransform)
        .Field("levelManager", &GamePlay::levelManager)
        .Field("positionManager", &GamePlay::positionManager)
        .Field("indicatorRotate", &GamePlay::indicatorRotate)
        .Field("indicatorImage", &GamePlay::indicatorImage)
        .Field("indicatorHelperRoot", &GamePlay::indicatorHelperRoot)
        .Field("indicatorHelper", &GamePlay::indicatorHelper)
        .Field("indicatorVisibleTime", &GamePlay::indicatorVisibleTime)
        .Field("disableObjects", &GamePlay::disableObjects)
        .Field("disableImages", &GamePlay::disableImages)
        .Field("isSniperMission", &GamePlay::isSniperMission)
        .Field("allyHealthBar", &GamePlay::allyHealthBar)
        .Field("allyCharacterHealth", &GamePlay::allyCharacterHealth)
        .Field("playerHealth", &GamePlay::playerHealth)
        .Field("loadingBar", &GamePlay::loadingBar)
        .Field("storePagePrefix", &GamePlay::storePagePrefix)
        .Field("applicationIdentifier", &GamePlay::applicationIdentifier)
        .Field("zoneTextures", &GamePlay::zoneTextures)
        .Field("containerMaterial", &GamePlay::containerMaterial)
        .Field("floorMaterial", &GamePlay::floorMaterial)
        .Field("hurdleMaterial", &GamePlay::hurdleMaterial)
        .Field("roadMaterial", &GamePlay::roadMaterial)
        .Field("roadPathMaterial", &GamePlay::roadPathMaterial)
        .Field("streetHouseMaterial", &GamePlay::streetHouseMaterial)
        .Field("forestSkybox", &GamePlay::forestSkybox)
        .Field("citySkybox", &GamePlay::citySkybox)
        .Field("cityAmbience", &GamePlay::cityAmbience)
        .Field("revive", &GamePlay::revive)
        .Field("cameraPathPlayer", &GamePlay::cameraPathPlayer)
        .Field("runningSoldiers", &GamePlay::runningSoldiers)
        .Field("shootingSoldiers", &GamePlay::shootingSoldiers)
        .Field("storyText", &GamePlay::storyText)
        .Field("cutSceneObjectEnd", &GamePlay::cutSceneObjectEnd)
        .Field("fadePanel", &GamePlay::fadePanel)
        .Field("movingCamera", &GamePlay::movingCamera)
        .Field("staticCamera", &GamePlay::staticCamera)
        .Field("shootingSoldiersEnd", &GamePlay::shootingSoldiersEnd)
        .Field("storyTextEnd", &GamePlay::storyTextEnd)
        .Field("newStoryCutSceneStoryText1", &GamePlay::newStoryCutSceneStoryText1)
        .Field("newStoryCutSceneStoryText2", &GamePlay::newStoryCutSceneStoryText2)
        .Field("newStoryCutSceneStoryText16to20", &GamePlay::newStoryCutSceneStoryText16to20)
        .Method("OnClickObjectivePanelOk", &GamePlay::OnClickObjectivePanelOk)
        .Method("OnClickPause", &GamePlay::OnClickPause)
        .Method("OnClickResume", &GamePlay::OnClickResume)
        .Method("OnClickRestart", &GamePlay::OnClickRestart)
        .Method("OnClickExit", &GamePlay::OnClickExit)
        .Method("OnClickUpgrade", &GamePlay::OnClickUpgrade)
        .Method("OnClickNextLevel", &GamePlay::OnClickNextLevel)
        // Handlers are bound by name, so the gun buttons' overload carries
        // its argument in its content name.
        .Method("OnClickGunButton", static_cast<void (GamePlay::*)()>(&GamePlay::OnClickGunButton))
        .Method("OnClickGunButton(int)",
                static_cast<void (GamePlay::*)(int)>(&GamePlay::OnClickGunButton))
        .Method("OnClickGunSelectionBack", &GamePlay::OnClickGunSelectionBack)
        .Method("OnClickModeButton", &GamePlay::OnClickModeButton)
        .Method("OnClickSkip", &GamePlay::OnClickSkip)
        // The cut scenes, started by the scene under their own names.
        .Method("CutsceneHandler", &GamePlay::PlayCutsceneHandler)
        .Method("NewStoryCutSceneStart", &GamePlay::PlayNewStoryCutSceneStart)
        .Method("NewStoryCutSceneStart16to20", &GamePlay::PlayNewStoryCutSceneStart16to20)
        .Method("CutsceneHandlerEnd", &GamePlay::PlayCutsceneHandlerEnd)
        .Method("NewStoryCutSceneEnd", &GamePlay::PlayNewStoryCutSceneEnd)
        .Method("NewStoryCutSceneEnd16to20", &GamePlay::PlayNewStoryCutSceneEnd16to20)
        .Method("OnClickRate", &GamePlay::OnClickRate)
        .Method("OnClickRateCross", &GamePlay::OnClickRateCross)
        .Method("OnClickReviveButton", &GamePlay::OnClickReviveButton)
        .Method("OnClickKnifeButton", &GamePlay::OnClickKnifeButton)
        .Method("TrainHorn", &GamePlay::TrainHorn)
        .Method("fpsAnim", &GamePlay::fpsAnim)
        .Method("ScrollSound", &GamePlay::ScrollSound)
        .Method("FindVictomsAndEnemies", &GamePlay::FindVictomsAndEnemies)
        .Method("LevelFailed", &GamePlay::LevelFailed)
        .Method("OnCompleteReviveAnim", &GamePlay::OnCompleteReviveAnim)
        .Method("ShowFailedPanel", &GamePlay::ShowFailedPanel);
    // The gamePlay field leads from the director to the mission controller. Its other fields are
    // set per scene, while the cut scene handlers that content can call are listed on GamePlay
    // above, not here.
    registry.Register<CutSceneDirector>("CutSceneDirector")
        .Field("gamePlay", &CutSceneDirector::gamePlay)
        .Field("storyIntro", &CutSceneDirector::storyIntro)
        .Field("laterStoryIntro", &CutSceneDirector::laterStoryIntro)
        .Field("baseIntro", &CutSceneDirector::baseIntro)
        .Field("outro", &CutSceneDirector::outro)
        .Field("missionObjects", &CutSceneDirector::missionObjects);
    // The strings repeat the members' spelling, underscores included, so content has to write
    // x_location and y_location in just that form.
    registry.Register<CountGameFPS>("CountGameFPS")
        .Field("updateInterval", &CountGameFPS::updateInterval)
        .Field("x_location", &CountGameFPS::x_location)
        .Field("y_location", &CountGameFPS::y_location);
    // Fire has separate handlers for down and up, so content has to bind both to follow a held
    // button; zoom, reload and grenade have a single handler each.
    registry.Register<TestScript>("TestScript")
        .Field("playerController", &TestScript::playerController)
        .Field("playerInput", &TestScript::playerInput)
        .Field("characterMotor", &TestScript::characterMotor)
        .Method("OnFireButtonDown", &TestScript::OnFireButtonDown)
        .Method("OnFireButtonUp", &TestScript::OnFireButtonUp)
        .Method("OnZoomButton", &TestScript::OnZoomButton)
        .Method("OnReloadButtonUp", &TestScript::OnReloadButtonUp)
        .Method("OnGrenadeUp", &TestScript::OnGrenadeUp);
    // Inherit brings in the entries of HealthBase, so only what this class adds is listed. The
    // four flags are separate members and not one enum, so nothing in this table keeps two of them
    // from being set on the same character.
    registry.Register<CharacterHealth>("CharacterHealth")
        .Inherit(registry.Table<kit::HealthBase>("HealthBase"))
        .Field("IsPlayer", &CharacterHealth::IsPlayer)
        .Field("IsAlly", &CharacterHealth::IsAlly)
        .Field("IsCivilian", &CharacterHealth::IsCivilian)
        .Field("IsPrisonDoor", &CharacterHealth::IsPrisonDoor);
    // LevelManager::Awake replaces this value when the current mission has a child under the
    // manager. A container set in content therefore lasts only for a mission without one.
    registry.Register<LevelManager>("LevelManager")
        .Field("targetsContainer", &LevelManager::targetsContainer);
    // This targetsContainer is a member of its own, apart from the LevelManager field of the same
    // name: LevelManager::Awake refills only its own, so this one has to be set separately.
    registry.Register<TargetObjective>("TargetObjective")
        .Field("count", &TargetObjective::count)
        .Field("targetsContainer", &TargetObjective::targetsContainer)
        .Field("target", &TargetObjective::target)
        .Field("coverManager", &TargetObjective::coverManager)
        .Field("playerAutoMovement", &TargetObjective::playerAutoMovement)
        .Field("levelManager", &TargetObjective::levelManager);
    // Registered with a name alone: content can place the component but has nothing to set on it.
    // The mission code reaches it through AdsManager::instance and copes with its absence, as when
    // a scene is run on its own.
    registry.Register<AdsManager>("AdsManager");
    // onComplete is the field through which content says what follows the animation; GamePlay's
    // OnCompleteReviveAnim is registered above and so can be named as a handler.
    registry.Register<PanelAnimation>("PanelAnimation")
        .Field("length", &PanelAnimation::length)
        .Field("onComplete", &PanelAnimation::onComplete);
    // The class adds no fields of its own, only a different OnFadedOut, so everything content can
    // set on it comes from the DeathFade table.
    registry.Register<MissionDeathFade>("MissionDeathFade")
        .Inherit(registry.Table<kit::DeathFade>("DeathFade"));
}

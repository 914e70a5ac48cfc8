#pragma once

#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/content/Template.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "game/core/MissionControl.h"
#include "game/mission/ZoneTextures.h"

namespace engine {
class AudioSource;
class Camera;
class GameObject;
class Image;
class Material;
class RectTransform;
class Text;
struct AsyncOperation;
}  // namespace engine

namespace kit {
class CameraPathPlayer;
class Crosshair;
class HealthBar;
class ThirdPersonController;
}  // namespace kit

class CharacterHealth;
class TextTyper;

// The mission controller: one per mission scene, found by scene look-up.
// It turns the shared mission number into a running mission (start pose,
// the mission's points, the gun from the shop, the mission table, the
// briefing), then runs the clock, the damage-direction arrow and the kill
// count once per frame and ends the mission when an outcome flag says so.
// It also serves the HUD's buttons and the hooks other behaviours call,
// which they reach through the MissionControl seam it is.
class GamePlay : public MissionControl {
public:
    // --- Scene references and values -------------------------------------
    engine::Ref<engine::AudioSource> buttonClickSoundGP;
    engine::Ref<engine::AudioSource> objectiveSound;
    engine::Ref<engine::AudioSource> forestSound;  // ambient loop
    engine::Ref<engine::AudioSource> missionCompleteSound;
    engine::Ref<engine::AudioSource> MissionFailedSound;
    engine::Ref<engine::GameObject> nextDestinationButton;  // editor-only aid
    engine::Ref<engine::GameObject> pausePanel;
    engine::Ref<engine::GameObject> objectivePanel;
    engine::Ref<engine::GameObject> levelClearedPanel;
    engine::Ref<engine::GameObject> levelFailedPanel;
    engine::Ref<engine::GameObject> selectGunPanel;
    engine::Ref<engine::GameObject> revivePanel;
    engine::Ref<engine::GameObject> ratePanel;
    engine::Ref<engine::GameObject> loadingPanel;
    engine::Ref<engine::GameObject> reviveTimeAnim;
    engine::Ref<engine::GameObject> reviveLifeAnim;
    engine::Ref<engine::GameObject> nextButton;
    engine::Ref<engine::GameObject> reviveBTN;
    engine::Ref<engine::GameObject> healthBGImage;  // health-added indicator
    engine::Ref<engine::GameObject> healthPlus;
    engine::Ref<engine::Text> TimeText;  // its Animator's bool "Start" is the low-time warning
    engine::Ref<engine::Text> missionNo;
    engine::Ref<engine::Text> missionStatementPaused;
    engine::Ref<engine::Text> killsText;
    engine::Ref<engine::Text> cashEarnStatement;
    engine::Ref<engine::Text> reviveStatement;
    engine::Ref<engine::Text> failedReasonText;            // why the mission was lost
    engine::Ref<engine::GameObject> missionClearedBanner;  // shown from the last kill to the panel
    engine::Ref<TextTyper> missionStatementTyper;
    engine::Ref<kit::Crosshair> crosshair;
    engine::Ref<engine::GameObject> player;          // the player character's root
    engine::Ref<engine::Transform> cameraTransform;  // the gameplay camera
    engine::Ref<engine::Transform> levelManager;     // child i: mission i + 1's points and enemies
    engine::Ref<engine::Transform> positionManager;  // child i: mission i + 1's start pose
    engine::Ref<engine::RectTransform> indicatorRotate;  // the damage-direction arrow
    engine::Ref<engine::Image> indicatorImage;
    engine::Ref<engine::Transform>
        indicatorHelperRoot;                         // follows the player, turned like the camera
    engine::Ref<engine::Transform> indicatorHelper;  // turned toward the attacker
    float indicatorVisibleTime = 1.5f;               // seconds the arrow takes to fade out
    std::vector<engine::Ref<engine::GameObject>> disableObjects;  // HUD hidden in slow motion
    std::vector<engine::Ref<engine::GameObject>> disableImages;   // images off for a follow bullet
    // Filled in by the ally marker when the mission has an ally to protect.
    bool isSniperMission = false;
    engine::Ref<kit::HealthBar> allyHealthBar;
    engine::Ref<CharacterHealth> allyCharacterHealth;
    engine::Ref<engine::GameObject> playerHealth;
    engine::Ref<engine::Image> loadingBar;
    // Settings: the rating page is storePagePrefix followed by
    // applicationIdentifier. Neither has a built-in value; while either is
    // empty the rate button opens nothing.
    std::string storePagePrefix;
    std::string applicationIdentifier;

    // Cut scenes: what the story sequences show, hide and type into.
    engine::Ref<kit::CameraPathPlayer> cameraPathPlayer;
    engine::Ref<engine::GameObject> runningSoldiers;
    engine::Ref<engine::GameObject> shootingSoldiers;
    engine::Ref<TextTyper> storyText;
    engine::Ref<engine::GameObject> cutSceneObjectEnd;
    engine::Ref<engine::GameObject> fadePanel;
    engine::Ref<engine::GameObject> movingCamera;
    engine::Ref<engine::GameObject> staticCamera;
    engine::Ref<engine::GameObject> shootingSoldiersEnd;
    engine::Ref<TextTyper> storyTextEnd;
    engine::Ref<TextTyper> newStoryCutSceneStoryText1;  // the whole story
    engine::Ref<TextTyper> newStoryCutSceneStoryText2;  // the story line by line
    engine::Ref<TextTyper> newStoryCutSceneStoryText16to20;

    // Scenery: the two settings' materials, the six shared ones, the skies.
    std::vector<ZoneTextures> zoneTextures;  // 0 forest, 1 city
    engine::Ref<engine::Material> containerMaterial;
    engine::Ref<engine::Material> floorMaterial;
    engine::Ref<engine::Material> hurdleMaterial;
    engine::Ref<engine::Material> roadMaterial;
    engine::Ref<engine::Material> roadPathMaterial;
    engine::Ref<engine::Material> streetHouseMaterial;
    engine::Ref<engine::Material> forestSkybox;
    engine::Ref<engine::Material> citySkybox;
    // The ambient loop of the city missions; `forestSound` plays it there.
    engine::AudioClip cityAmbience;

    // --- Run-time state --------------------------------------------------
    float levelTime = 0.0f;  // seconds: the mission's limit
    float timeCount = 0.0f;  // seconds left
    float mins = 0.0f;
    float seconds = 0.0f;
    int levelReward = 0;
    int levelRewardDiamond = 0;
    std::string missionStatementString;
    float healthReward = 0.0f;  // health a headshot bonus adds
    int selectedWeaponIndex = 0;
    engine::Ref<engine::Transform> enemy;  // last attacker; may be gone
    float indicatorAlpha = 0.0f;
    float slowMotionFarValue = 0.0f;  // world units, saved during a follow bullet
    std::shared_ptr<const engine::AsyncOperation> asyncOper;
    engine::Ref<engine::AudioSource> menuSound;  // absent when the scene runs on its own
    bool videoCheck = false;
    bool revive = false;  // scene-settable

    // --- Engine hooks ----------------------------------------------------
    void Awake() override;   // set-up
    void Start() override;   // mission start
    void Update() override;  // the tick

    // --- HUD buttons (each plays the click sound first) ------------------
    void PlayButtonClick();
    void OnClickObjectivePanelOk();
    void OnClickPause();
    void OnClickResume();
    void OnClickRestart();
    void OnClickExit();
    void OnClickUpgrade();
    void OnClickNextLevel();
    void OnClickGunButton();              // opens the gun panel
    void OnClickGunButton(int GunIndex);  // a gun's button
    void OnClickGunSelectionBack();
    void OnClickModeButton(int mode);
    void OnClickSkip();
    void OnClickRate();
    void OnClickRateCross();
    void OnClickReviveButton();

    // Receivers for scene bindings and animation events; they do nothing.
    void OnClickKnifeButton() {}
    void TrainHorn() {}
    void fpsAnim() {}
    void ScrollSound() {}
    void FindVictomsAndEnemies() {}

    // --- Hooks for other behaviours (the MissionControl seam) ------------
    void SetEnemyDisplayIndicator(engine::Transform* attacker) override;
    void EnableSlowMotionBullet() override;
    void DisableSlowMotionBullet() override;
    void DisableObjectOnSlowMotionBullet() override;
    void EnableObjectOnSlowMotionBullet() override;
    void HeadshotAnim() override;
    void AddHeadShotReward() override;

    // --- Mission end, rewards and revive ---------------------------------
    // The cleared sequence: unlock, rewards, the cleared panel, the rating
    // prompt, the interstitial, analytics.
    void LevelCleared();
    void UnlockLevels();
    void CallRatePanel();
    void ShowFailedPanel() override;
    // "You were killed.", "Time is up.", "Your ally was killed." (or empty).
    std::string FailedReason() const;
    // Opens the revive offer.
    void LevelFailed();
    // End event of the revive offer's animation.
    void OnCompleteReviveAnim();
    // The ads facade's answers to the revive button's video request.
    void GiveRewardedVideoReward() override;
    void VideoNotAvailable() override;

    // --- Mission table and scenery ---------------------------------------
    void SetLevelDetails();
    void SetZoneTextures(int zoneIndex);
    void SetSkyWRTMode();

    // --- Cut scenes --------------------------------------------------------
    // Started by the scene by name; each runs its steps once, with fixed
    // waits of game time between them. An intro ends by reloading the
    // mission (so it starts fresh); the outro by the cleared panel.
    engine::Routine CutsceneHandler();              // the research base under attack
    engine::Routine NewStoryCutSceneStart();        // the story, line by line
    engine::Routine NewStoryCutSceneStart16to20();  // the story goes on
    engine::Routine CutsceneHandlerEnd();           // the outro
    engine::Routine NewStoryCutSceneEnd();
    engine::Routine NewStoryCutSceneEnd16to20();
    // What the scene's bindings call to start them.
    void PlayCutsceneHandler();
    void PlayNewStoryCutSceneStart();
    void PlayNewStoryCutSceneStart16to20();
    void PlayCutsceneHandlerEnd();
    void PlayNewStoryCutSceneEnd();
    void PlayNewStoryCutSceneEnd16to20();
    // The cut scene running now, or empty.
    const std::string& runningCutScene() const { return runningCutScene_; }

    // --- Routines and helpers --------------------------------------------
    void GunsLockHandler();
    void SetAnalytics();
    void SetAnalyticsLevelEnd();
    engine::Routine LoadLevelLoadingProgress(int sceneIndex);
    engine::Routine WaitForLevelClearedScreen();
    engine::Routine WaitForLevelFailedScreen();

    // The player character's health component, or null.
    CharacterHealth* PlayerCharacterHealth() const;

private:
    // Cut scenes: start and end lines, one step's trace line and its check
    // that the scene has what the step needs.
    void BeginCutScene(std::string name);
    void EndCutScene();
    bool CutSceneStep(int step, std::initializer_list<std::pair<bool, const char*>> needs);
    void TypeCaption(const engine::Ref<TextTyper>& typer, std::string_view text);
    // "CutshotScene" = 1 and the mission reloaded behind the loading bar.
    void FinishIntro();

    // The Pause action opens and closes the pause panel; the cursor is
    // asked for while the player aims (GamePlayPause.cpp).
    void UpdatePauseAndCursor();
    engine::Routine AddHealthAfterHeadshot();
    engine::Routine RestoreAfterSlowMotionBullet();
    void ResumeMenuMusic();
    void SetCrosshair(bool on);
    void ShowDisableObjects(bool show);
    void WriteClock(float time);
    void SetClockWarning(bool on);
    bool ClockWarning() const;
    void UpdateDamageIndicator();
    void FadeDamageIndicator();
    void UpdateKillsText();
    engine::Camera* GameplayCamera() const;
    // Adds to a store balance; a stored value near the int limit stays at the limit.
    void AddToStoreInt(std::string_view key, int amount);
    engine::Transform* GunButtonHolder() const;

    std::string runningCutScene_;
    bool clockWarning_ = false;     // the "Start" state when the clock has no animator
    int shownKills_ = -1;           // the kill count the text shows
    float resumeTimeScale_ = 1.0f;  // the time scale the pause panel's Resume gives back
};

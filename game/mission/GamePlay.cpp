/*
 * Prepares a mission, opens its briefing and runs it frame by frame until it is won or lost. Awake
 * places the player, switches on the mission's objects and requests the stored gun; Start loads
 * the mission's numbers and stops game time behind the briefing. Update then drives the clock and
 * HUD and turns the outcome flags in GameConstantsLocal into one end routine. isEnd gates that
 * tick: it is true before play begins and again after the outcome. The scenery methods do not
 * depend on Start, so CutSceneDirector can call them while this controller is disabled.
 */
#include "game/mission/GamePlay.h"
#include "game/mission/GamePlayShow.h"

#include <fmt/format.h>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSettings.h"
#include "engine/store/ProgressStore.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/AnalyticsEvents.h"
#include "game/core/GameConstantsLocal.h"
#include "game/core/MissionTable.h"
#include "game/core/ProgressKeys.h"
#include "game/menus/TextTyper.h"
#include "game/player/CharacterHealth.h"
#include "kits/third_person/Gun.h"
#include "kits/third_person/ThirdPersonController.h"

namespace {

constexpr float kLowTime = 10.0f;  // seconds left when the clock warns

using gameplay::Show;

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

    // Outside Zone1 only the menu music is handled; the start pose, mission objects and gun are
    // left as the scene has them.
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
    // An object counts as active only when its parents are too, so switching on the mission's own
    // child is not enough; the managers must be on as well.
    if (levelManager) levelManager->gameObject().SetActive(true);
    if (positionManager) positionManager->gameObject().SetActive(true);

    // The inventory is in the gun shop's catalogue order.
    const int gun = w.hasStore() ? w.store().GetInt(ProgressKeys::SelectedVehicle, 0) : 0;
    if (playerCharacter) {
        const auto& weapons = playerCharacter->Weapons;
        // With 3 guns the valid values are 0 to 2; a stored 3 or -1 leaves the placed gun in hand.
        // Without a store the value is 0, the first gun.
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
    // Both rewards are zeroed before SetLevelDetails, which leaves the diamonds alone when the row
    // has none and leaves both alone when the mission has no row.
    levelReward = 0;
    levelRewardDiamond = 0;
    // While this is true Update only fades the damage arrow, so neither the clock nor the outcome
    // flags are looked at until it is cleared.
    isEnd = true;

    SetLevelDetails();

    SetClockWarning(false);
    if (TimeText) TimeText->color = engine::colors::white;

    GunsLockHandler();
    SetAnalytics();
    // Mission 20 uses zone 0 and mission 21 zone 1. SetSkyWRTMode and CutSceneDirector::Start
    // split at the same number, so a change here must be made there too, or scenery and sky will
    // disagree.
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
        // Current and maximum health are set together, so the player begins the mission at full
        // health.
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
    // A quarter of the starting health: 200 gives a bonus of 50. It must come after the row's
    // health is written, or it would be worked out from the old value.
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

    // Game time stands still while the briefing is open. A disabled controller does not get here,
    // which is how an intro keeps its clock running.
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
    // Properties are copied into the shared material, so whatever already uses it changes without
    // being reassigned. A pair with either side unset is skipped and keeps its look.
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
        // The playing state is read before the clip is swapped, so a silent source stays silent
        // and a playing one starts again on the new clip. The name test above skips all this when
        // the city clip is already in place, so calling this method twice does not restart the
        // loop.
        const bool playing = forestSound->isPlaying();
        forestSound->clip = cityAmbience;
        if (playing) forestSound->Play();
    }
}

// ---------------------------------------------------------------- the tick

void GamePlay::Update() {
    GameConstantsLocal& G = GameConstantsLocal::Of(world());
    if (isEnd) {
        // The arrow of the last wound still fades once the mission is over.
        FadeDamageIndicator();
        return;
    }
    UpdatePauseAndCursor();
    // Tested again in case the pause handling ended the mission in this frame; the clock must not
    // move after that.
    if (isEnd) return;

    if (timeCount > 0.0f) {
        // With 0.01 s left and a 0.02 s step this reaches -0.01, and the outcome test below fails
        // the mission in the same frame unless it was also won.
        timeCount -= time().deltaTime;
        // The warning changes only on crossing the limit: a drop from 10.02 to 9.99 turns the
        // clock red once, and time raised to 20 turns it white again. At exactly 10 nothing
        // changes.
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
        // Set before the routine starts, so the next Update returns early and the end routine is
        // not started a second time. The failure branch below relies on the same order.
        isEnd = true;
        SetCrosshair(false);
        // Said at the last kill; the cleared panel follows.
        Show(missionClearedBanner, true);
        StartRoutine(WaitForLevelClearedScreen());
    } else if (timeCount <= 0.0f || G.PlayerKilled || G.AllyKilled) {
        isEnd = true;
        SetCrosshair(false);
        StartRoutine(WaitForLevelFailedScreen());
    }
}

// ---------------------------------------------------------------- end routines

// ---------------------------------------------------------------- mission end

// ---------------------------------------------------------------- HUD buttons

// ---------------------------------------------------------------- hooks

engine::Camera* GamePlay::GameplayCamera() const {
    // Prefers a camera found through cameraTransform and falls back to the world's main camera
    // when the transform is unset or has none.
    if (cameraTransform) {
        if (auto* camera =
                cameraTransform->gameObject().GetComponentInChildren<engine::Camera>(true))
            return camera;
    }
    return engine::Camera::main(world());
}

// Null when there is no player character or it carries no health component, so callers must test
// the result, as SetLevelDetails does.
CharacterHealth* GamePlay::PlayerCharacterHealth() const {
    if (!playerCharacter) return nullptr;
    return playerCharacter->GetComponent<CharacterHealth>();
}

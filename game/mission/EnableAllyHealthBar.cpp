/*
 * Switches the ally's health display and the zoom button on whenever the component is enabled,
 * then at start hands this object's health bar and health component to the mission controller and
 * hides the player's display.
 */
#include "game/mission/EnableAllyHealthBar.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/mission/GamePlay.h"
#include "game/player/CharacterHealth.h"
#include "kits/third_person/HealthBar.h"

void EnableAllyHealthBar::OnEnable() {
    if (AllyHealth) AllyHealth->SetActive(true);
    if (ZoomButton) ZoomButton->SetActive(true);
}

void EnableAllyHealthBar::Start() {
    GP.Reset(world().FindObjectOfType<GamePlay>());
    if (!GP) {
        log().Info(
            "The ally marker found no mission controller; the mission keeps the player's "
            "health display.");
        return;
    }
    GP->isSniperMission = true;
    GP->allyHealthBar.Reset(GetComponent<kit::HealthBar>());
    GP->allyCharacterHealth.Reset(GetComponent<CharacterHealth>());
    if (GP->playerHealth) GP->playerHealth->SetActive(false);
}

/*
 * Gives the shared mission state its storage and starting values, and offers two resets. One
 * clears a mission's counters and flags; the other restores the starting state and reuses the
 * first to do so.
 */
#include "game/core/GameConstantsLocal.h"

std::int32_t GameConstantsLocal::LevelNo = 4;
std::int32_t GameConstantsLocal::enemiesToBeKilled = 0;
std::int32_t GameConstantsLocal::enemiesToBeKilledLastPoint = 0;
std::int32_t GameConstantsLocal::enemiesKilledCount = 0;
std::int32_t GameConstantsLocal::maxLevels = 50;
bool GameConstantsLocal::ApplyDamage = false;
bool GameConstantsLocal::LevelCleared = false;
bool GameConstantsLocal::PlayerKilled = false;
bool GameConstantsLocal::AllyKilled = false;
bool GameConstantsLocal::CivilianReleased = false;
bool GameConstantsLocal::CivilianKilled = false;
GameConstantsLocal::Zone GameConstantsLocal::SelectedZone = GameConstantsLocal::Zone::Zone1;

void GameConstantsLocal::ResetMissionState() {
    enemiesKilledCount = 0;
    enemiesToBeKilled = 0;
    enemiesToBeKilledLastPoint = 0;
    LevelCleared = false;
    PlayerKilled = false;
    AllyKilled = false;
    CivilianReleased = false;
    CivilianKilled = false;
    // The one flag this reset raises; the others go down.
    ApplyDamage = true;
}

void GameConstantsLocal::ResetToInitial() {
    LevelNo = 4;
    maxLevels = 50;
    SelectedZone = Zone::Zone1;
    ResetMissionState();
    // Must follow ResetMissionState, which has just set this to true, while the starting value is
    // false.
    ApplyDamage = false;
}

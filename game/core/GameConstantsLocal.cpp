/*
 * Fetches the world's shared mission record and resets its per-mission state; ApplyDamage becomes
 * true here, although a new record starts with it false.
 */
#include "game/core/GameConstantsLocal.h"

#include "engine/core/World.h"

GameConstantsLocal& GameConstantsLocal::Of(engine::World& world) {
    return world.Service<GameConstantsLocal>();
}

void GameConstantsLocal::ResetMissionState() {
    enemiesKilledCount = 0;
    enemiesToBeKilled = 0;
    enemiesToBeKilledLastPoint = 0;
    LevelCleared = false;
    PlayerKilled = false;
    AllyKilled = false;
    CivilianReleased = false;
    CivilianKilled = false;
    ApplyDamage = true;
}

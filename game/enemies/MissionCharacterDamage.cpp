/*
 * Adds ragdoll deaths to the shared kill count, skipping victom, but logs either way.
 */
#include "game/enemies/MissionCharacterDamage.h"

#include "engine/core/World.h"
#include "game/core/GameConstantsLocal.h"

void MissionCharacterDamage::OnRagdollDeath() {
    if (!victom) ++GameConstantsLocal::Of(world()).enemiesKilledCount;
    log().Info("Enemy Killed 002");
}

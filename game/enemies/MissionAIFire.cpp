/*
 * Holds the trigger unless the character has a motor, is in cover and the shared ApplyDamage flag
 * is on.
 */
#include "game/enemies/MissionAIFire.h"

#include "game/core/GameConstantsLocal.h"
#include "kits/third_person/CharacterMotor.h"

bool MissionAIFire::ShouldCheckLineOfFire() const {
    return GameConstantsLocal::Of(world()).ApplyDamage;
}

bool MissionAIFire::MayPullTrigger() const {
    const kit::CharacterMotor* motor = Motor();
    return motor && motor->IsInCover() && GameConstantsLocal::Of(world()).ApplyDamage;
}

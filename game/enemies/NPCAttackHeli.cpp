/*
 * Feeds the inherited burst fire from a helicopter's controller: each protected override answers
 * one question of the base class by reading HeliControler. Start has to find the controller before
 * SetUp, which reaches the player through it. Without a controller there is no sight and no held
 * target.
 */
#include "game/enemies/NPCAttackHeli.h"

#include "engine/core/GameObject.h"
#include "game/enemies/HeliControler.h"
#include "kits/first_person/Walker.h"

void NPCAttackHeli::Start() {
    heliControler = GetComponent<HeliControler>();
    SetUp();
}

bool NPCAttackHeli::Destroyed() const {
    return heliControler && heliControler->isDestroyed;
}

bool NPCAttackHeli::ReadSight(Sight& out) const {
    const HeliControler* heli = heliControler.get();
    if (!heli) return false;
    out.lastVisibleTargetPosition = heli->lastVisibleTargetPosition;
    out.eyeHeight = heli->eyeHeight;
    out.targetEyeHeight = heli->targetEyeHeight;
    out.searchMask = heli->searchMask;
    out.atCharacter = false;  // a helicopter shoots at the player only
    return true;
}

// The target holds when it is the player's own transform or that of the walker's leanObj. A null
// target fails even if playerTransform is null too.
bool NPCAttackHeli::TargetHolds() const {
    const HeliControler* heli = heliControler.get();
    if (!heli) return false;
    const engine::Transform* target = heli->target.get();
    if (target && target == heli->playerTransform.get()) return true;
    return target && heli->FPSWalker && heli->FPSWalker->leanObj &&
           target == &heli->FPSWalker->leanObj->transform();
}

engine::GameObject* NPCAttackHeli::ControllerPlayer() const {
    return heliControler ? heliControler->playerObj.get() : nullptr;
}

bool NPCAttackHeli::MayWoundPlayerBody() const {
    return !Destroyed();
}

bool NPCAttackHeli::FlashHeldOff() const {
    return Destroyed();
}

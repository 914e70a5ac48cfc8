#pragma once

#include "engine/core/Object.h"
#include "game/enemies/NPCAttack.h"

class HeliControler;

// A helicopter's gunner: the soldiers' gunfire with the helicopter's
// controller in place of the soldier's AI. It aims only at the player, sets
// up on its first frame, and once the helicopter has crashed its hits on
// the player's body wound nobody and its muzzle flash stays dark.
class NPCAttackHeli : public NPCAttack {
public:
    engine::Ref<HeliControler> heliControler;  // on this object

    void OnEnable() override {}
    void Start() override;

protected:
    bool ReadSight(Sight& out) const override;
    bool TargetHolds() const override;
    engine::GameObject* ControllerPlayer() const override;
    bool MayWoundPlayerBody() const override;
    bool FlashHeldOff() const override;

private:
    bool Destroyed() const;
};

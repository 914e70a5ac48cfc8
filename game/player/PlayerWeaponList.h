#pragma once

#include "kits/first_person/WeaponList.h"

// The player's weapon rig with the game's start-up rules: every weapon
// after the first (the knife) is owned, and in the mission the gun chosen in
// the gun shop is drawn: catalogue gun i sits in weapon slot i + 2, after
// the knife and the grenade.
class PlayerWeaponList : public kit::WeaponList {
public:
    static constexpr int kCatalogueOffset = 2;

protected:
    void OnStartUp() override;
    void OnStartUpEnd() override;
};

#pragma once

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace kit {
class Gun;
}

// Gives a cover-shooter gun the magazine, damage and range upgrades bought
// in the gun shop. Each call of UpgradeWeapon adds one step per upgrade
// that has any level from 1 to 5; the scene decides when to call it.
class UpgradeGunScript : public engine::Behaviour {
public:
    std::string gunName;         // prefix of the upgrade keys
    engine::Ref<kit::Gun> _gun;  // on the same object, found at start

    void Start() override;

    void UpgradeWeapon();
};

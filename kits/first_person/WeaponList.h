#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace kit {

class FirstPersonPlayer;
class ShotEffects;
class Weapon;

// The first-person weapon rig: weapons by slot, each owned or not, one of
// them current (its object active, the others hidden). The game adds its
// start-up rules (which weapons are owned, which slot a mission starts
// with) through the two start-up hooks.
class WeaponList : public engine::Behaviour {
public:
    std::vector<engine::Ref<Weapon>> weapons;  // slot order
    int firstWeapon = 0;                       // slot selected at start-up
    engine::Ref<FirstPersonPlayer> playerObj;  // found in the scene when not set

    void Awake() override;
    void Start() override;

    // Makes `slot` current when it holds an owned weapon; false otherwise
    // (the current weapon stays).
    bool SelectWeapon(int slot);
    // The next or previous owned weapon, wrapping.
    void SelectNext(int step);

    int currentWeapon() const { return current_; }
    Weapon* CurrentWeapon() const;
    Weapon* WeaponAt(int slot) const;
    int slotCount() const { return static_cast<int>(weapons.size()); }

    FirstPersonPlayer* player() const;
    // The shot effects on the rig (this object or its parents), else the scene's.
    ShotEffects* Effects();

protected:
    // Start-up, before the first weapon is drawn: the game marks weapons owned.
    virtual void OnStartUp() {}
    // The end of start-up, after the first weapon is drawn.
    virtual void OnStartUpEnd() {}

private:
    int current_ = -1;
    // The component that implements ShotEffects, looked up at most once a frame while absent.
    engine::Ref<engine::Component> effects_;
    uint64_t effectsLookFrame_ = ~0ull;
};

}  // namespace kit

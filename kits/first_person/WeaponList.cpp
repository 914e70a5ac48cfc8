/*
 * Keeps one weapon of the rig drawn by switching the weapons' objects on and off. Awake gives the
 * weapons their link back to this list, Start hides them and draws the first one it can, and later
 * changes go through SelectWeapon, which swaps the objects and moves current_ together.
 */
#include "kits/first_person/WeaponList.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "kits/first_person/FirstPersonPlayer.h"
#include "kits/first_person/ShotEffects.h"
#include "kits/first_person/Weapon.h"

namespace kit {

void WeaponList::Awake() {
    if (!playerObj) playerObj = world().FindObjectOfType<FirstPersonPlayer>(true);
    for (auto& w : weapons)
        if (w) w->list_ = this;
}

void WeaponList::Start() {
    OnStartUp();
    // Only the drawn weapon's object is shown.
    for (auto& w : weapons)
        if (w) w->gameObject().SetActive(false);
    // Stays -1 when no slot holds an owned weapon, and CurrentWeapon then returns null.
    current_ = -1;
    if (!SelectWeapon(firstWeapon)) {
        for (int i = 0; i < slotCount(); ++i)
            if (SelectWeapon(i)) break;
    }
    OnStartUpEnd();
}

Weapon* WeaponList::WeaponAt(int slot) const {
    if (slot < 0 || slot >= slotCount()) return nullptr;
    return weapons[static_cast<size_t>(slot)].get();
}

FirstPersonPlayer* WeaponList::player() const {
    return playerObj.get();
}

Weapon* WeaponList::CurrentWeapon() const {
    return WeaponAt(current_);
}

bool WeaponList::SelectWeapon(int slot) {
    Weapon* next = WeaponAt(slot);
    if (!next || !next->haveWeapon) return false;
    if (slot == current_ && next->gameObject().activeSelf()) return true;
    if (Weapon* old = CurrentWeapon()) old->gameObject().SetActive(false);
    current_ = slot;
    next->gameObject().SetActive(true);
    return true;
}

void WeaponList::SelectNext(int step) {
    const int n = slotCount();
    if (n == 0 || step == 0) return;
    for (int k = 1; k <= n; ++k) {
        // Adding n lifts a negative remainder: from slot 0 of 4 with step -1, -1 % 4 is -1, and -1
        // + 4 gives slot 3.
        const int slot = ((current_ + step * k) % n + n) % n;
        if (SelectWeapon(slot)) return;
    }
}

ShotEffects* WeaponList::Effects() {
    if (auto* c = effects_.get()) return dynamic_cast<ShotEffects*>(c);
    // A failed search is not repeated within the same frame.
    if (effectsLookFrame_ == time().frameCount) return nullptr;
    effectsLookFrame_ = time().frameCount;
    ShotEffects* found = gameObject().GetComponentInParent<ShotEffects>();
    if (!found) found = FindShotEffects(world());
    effects_ = dynamic_cast<engine::Component*>(found);
    return found;
}

}  // namespace kit

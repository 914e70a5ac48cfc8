/*
 * Turns each frame's input into calls on the weapon list, walker, camera and current weapon. Start
 * fills in the references that are not set. Update handles the weapon choice first, so zoom,
 * reload and fire go to whatever CurrentWeapon returns after it.
 */
#include "kits/first_person/FirstPersonInput.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "kits/first_person/CameraControl.h"
#include "kits/first_person/FirstPersonPlayer.h"
#include "kits/first_person/Walker.h"
#include "kits/first_person/Weapon.h"
#include "kits/first_person/WeaponList.h"

namespace kit {

void FirstPersonInput::Start() {
    if (!weaponList) weaponList = GetComponent<WeaponList>();
    if (!cameraControl) cameraControl = gameObject().GetComponentInParent<CameraControl>();
    // Needs the weapon list, so it comes after the lookup above.
    if (!walker && weaponList && weaponList->player()) walker = weaponList->player()->walker;
}

void FirstPersonInput::Update() {
    // While paused, zoomed_ keeps its last value.
    if (time().timeScale <= 0.0f) return;
    const engine::Input& in = input();
    using A = engine::InputAction;
    WeaponList* list = weaponList.get();
    if (list) {
        // With the default offset of 2, gun slot 3 selects weapon slot 5.
        if (in.GunSlot() != engine::InputFrame::kNoGunSlot)
            list->SelectWeapon(in.GunSlot() + gunSlotOffset);
        if (in.Down(A::GunNext)) list->SelectNext(1);
        if (in.Down(A::GunPrevious)) list->SelectNext(-1);
        // G takes the first thrown weapon that has something left to throw
        // in hand; with none left the gun stays there.
        if (in.Down(A::Grenade)) {
            for (int slot = 0; slot < list->slotCount(); ++slot) {
                const Weapon* w = list->WeaponAt(slot);
                // When SelectWeapon returns false, the search goes on to the next slot.
                if (w && w->thrownWeapon && (w->bulletsLeft > 0 || w->ammo > 0) &&
                    list->SelectWeapon(slot))
                    break;
            }
        }
    }
    if (walker && in.Down(A::Crouch)) walker->ToggleCrouch();

    Weapon* weapon = list ? list->CurrentWeapon() : nullptr;
    zoomed_ = weapon && weapon->zoomIsPossible && in.Held(A::Zoom);
    // Runs before the return below, so losing the weapon also ends the camera's zoom.
    if (cameraControl) cameraControl->SetZoomed(zoomed_);
    if (!weapon) return;
    if (in.Down(A::Reload)) weapon->Reload();
    const bool pull = weapon->semiAuto ? in.Down(A::Fire) : in.Held(A::Fire);
    if (pull) weapon->Fire();
}

}  // namespace kit

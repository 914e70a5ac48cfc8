/*
 * Translates button state into calls on the character's motor once a frame. Awake looks up the
 * sibling components; Update then handles the game's equip request, the latched fire button, and
 * the gun, reload and grenade buttons, and fires last. The latch outlives single frames, so
 * ClearFireInput can stop a burst while the button stays down.
 */
#include "kits/third_person/ThirdPersonController.h"

#include "engine/input/Input.h"
#include "kits/third_person/Gun.h"

namespace kit {

using engine::InputAction;

void ThirdPersonController::Awake() {
    motor_.Reset(GetComponent<CharacterMotor>());
    input_.Reset(GetComponent<ThirdPersonInput>());
    health_.Reset(GetComponent<HealthBase>());
}

void ThirdPersonController::Equip(CharacterMotor& motor, int slot) {
    // Slots outside the inventory are ignored, as are slots whose gun reference is empty.
    if (slot < 0 || slot >= static_cast<int>(Weapons.size())) return;
    if (Gun* gun = Weapons[static_cast<size_t>(slot)].get()) motor.InputEquip(gun);
}

void ThirdPersonController::EquipNext(CharacterMotor& motor, int step) {
    const int count = static_cast<int>(Weapons.size());
    if (count == 0) return;
    int current = -1;
    for (int i = 0; i < count; ++i)
        if (Weapons[static_cast<size_t>(i)].get() == motor.Weapon.get()) current = i;
    // From no gun in hand, next is the first and previous the last.
    int slot = current < 0 ? (step > 0 ? -1 : count) : current;
    for (int tries = 0; tries < count; ++tries) {
        // The second modulo keeps the slot from going negative. With 3 guns, slot 0 and step -1:
        // -1 % 3 is -1, plus 3 is 2. Empty slots are passed over, and at most count tries end the
        // search when all are empty.
        slot = ((slot + step) % count + count) % count;
        if (Weapons[static_cast<size_t>(slot)]) {
            Equip(motor, slot);
            return;
        }
    }
}

void ThirdPersonController::Update() {
    const engine::Input& in = input();
    CharacterMotor* motor = motor_.get();
    if (EquipRequest) {
        if (motor) motor->InputEquip(EquipRequest.get());
        // Cleared even without a motor, so an old request cannot take effect later.
        EquipRequest = nullptr;
    }
    // A press counts for this frame even when the button is already up
    // again (a tap between two frames).
    if (in.Down(InputAction::Fire)) fireInput_ = true;
    // Read before the release below clears the latch; otherwise a tap within one frame would never
    // fire.
    const bool fire = fireInput_;
    // A release followed by a new press in the same frame leaves the button held, so the latch
    // stays set.
    if (in.Up(InputAction::Fire) && !in.Held(InputAction::Fire)) fireInput_ = false;
    if (!motor) return;

    if (in.GunSlot() != engine::InputFrame::kNoGunSlot) Equip(*motor, in.GunSlot());
    if (in.Down(InputAction::GunNext)) EquipNext(*motor, 1);
    if (in.Down(InputAction::GunPrevious)) EquipNext(*motor, -1);
    if (in.Down(InputAction::Reload)) motor->InputReload();
    if (in.Down(InputAction::Grenade)) motor->InputTakeGrenade();
    // The fire button throws a grenade in hand.
    if (in.Down(InputAction::Fire) && motor->HasGrenadeInHand()) motor->InputThrowGrenade();
    if (fire && motor->IsAlive) {
        // The aim goes in before the fire call, so the motor already has the point when told to
        // shoot.
        if (const ThirdPersonInput* view = input_.get()) motor->InputAim(view->LookPoint());
        motor->InputFire();
    }
}

}  // namespace kit

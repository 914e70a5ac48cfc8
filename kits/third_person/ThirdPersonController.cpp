#include "kits/third_person/ThirdPersonController.h"

#include "kits/third_person/Gun.h"

namespace kit {

void ThirdPersonController::Awake() {
    motor_.Reset(GetComponent<CharacterMotor>());
    input_.Reset(GetComponent<ThirdPersonInput>());
    health_.Reset(GetComponent<HealthBase>());
}

void ThirdPersonController::Update() {
    CharacterMotor* motor = motor_.get();
    if (EquipRequest) {
        if (motor) motor->InputEquip(EquipRequest.get());
        EquipRequest = nullptr;
    }
    if (FireInput && motor && motor->IsAlive) {
        if (const ThirdPersonInput* input = input_.get()) motor->InputAim(input->LookPoint());
        motor->InputFire();
    }
}

}  // namespace kit

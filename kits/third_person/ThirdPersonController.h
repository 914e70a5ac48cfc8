#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "kits/third_person/CharacterMotor.h"
#include "kits/third_person/HealthBase.h"
#include "kits/third_person/ThirdPersonInput.h"

namespace kit {

class CharacterMotor;
class Gun;
class ThirdPersonInput;
class HealthBase;

// Turns the player's inputs into motor inputs: fire at what the camera
// looks at, equip what is requested. The inventory is in the gun shop's
// catalogue order.
class ThirdPersonController : public engine::Behaviour {
public:
    std::vector<engine::Ref<Gun>> Weapons;  // inventory
    engine::Ref<Gun> EquipRequest;           // equipped on the next frame, then cleared
    bool FireInput = false;                  // held fire button

    void Awake() override;
    void Update() override;

    CharacterMotor* Motor() const { return motor_.get(); }
    ThirdPersonInput* Input() const { return input_.get(); }
    HealthBase* Health() const { return health_.get(); }

private:
    engine::Ref<CharacterMotor> motor_;
    engine::Ref<ThirdPersonInput> input_;
    engine::Ref<HealthBase> health_;
};

}  // namespace kit

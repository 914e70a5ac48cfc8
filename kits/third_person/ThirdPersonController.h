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

// Turns the player's input (the engine's, read each frame) into motor
// inputs: fire at what the camera looks at while the fire button is held,
// reload, take and throw grenades, choose guns by slot or step through
// them. The inventory is in the gun shop's catalogue order.
class ThirdPersonController : public engine::Behaviour {
public:
    std::vector<engine::Ref<Gun>> Weapons;  // inventory
    // Equipped on the next frame, then cleared: the game's own choice (the
    // gun chosen in the shop), not the player's input.
    engine::Ref<Gun> EquipRequest;

    void Awake() override;
    void Update() override;

    // Whether the fire button counts: set when it goes down, cleared when it
    // comes up or when a rule of the game drops it (ClearFireInput).
    bool FireInput() const { return fireInput_; }
    // Drops a held fire button: the character stops firing until the button
    // is pressed again.
    void ClearFireInput() { fireInput_ = false; }

    CharacterMotor* Motor() const { return motor_.get(); }
    ThirdPersonInput* Input() const { return input_.get(); }
    HealthBase* Health() const { return health_.get(); }

private:
    void Equip(CharacterMotor& motor, int slot);
    // The gun `step` places after (or before) the one in hand.
    void EquipNext(CharacterMotor& motor, int step);

    engine::Ref<CharacterMotor> motor_;
    engine::Ref<ThirdPersonInput> input_;
    engine::Ref<HealthBase> health_;
    bool fireInput_ = false;
};

}  // namespace kit

#pragma once

#include "kits/first_person/CharacterDamage.h"

// A first-person kind of character with the mission's kill rule: its
// ragdoll death counts a kill, unless it is the scene's marked victim.
class MissionCharacterDamage : public kit::CharacterDamage {
protected:
    void OnRagdollDeath() override;
};

#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "kits/first_person/DamageInfo.h"

namespace kit {

class CharacterDamage;

// A collider of a character's body that passes damage to the character,
// scaled. The head is the part with `isHead` set or a head-shot clip.
class BodyPartDamage : public engine::Behaviour {
public:
    engine::Ref<CharacterDamage> characterDamage;  // found in the parents when not set
    float damageMultiplier = 1.0f;
    bool isHead = false;
    engine::AudioClip headShotClip;  // played at the part on a head hit

    void Awake() override;

    void ApplyDamage(const DamageInfo& info);
    bool IsHead() const { return isHead || static_cast<bool>(headShotClip); }
    // The character's AI is running (see CharacterDamage::AIEnabled).
    bool AIEnabled() const;
};

}  // namespace kit

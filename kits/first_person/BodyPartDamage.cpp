/*
 * Passes a hit on one collider to the character it belongs to, scaled for that part, with the head
 * flag alongside. With no character found, the hit is dropped.
 */
#include "kits/first_person/BodyPartDamage.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "kits/first_person/CharacterDamage.h"

namespace kit {

void BodyPartDamage::Awake() {
    if (!characterDamage) characterDamage = gameObject().GetComponentInParent<CharacterDamage>();
}

bool BodyPartDamage::AIEnabled() const {
    return characterDamage && characterDamage->AIEnabled();
}

void BodyPartDamage::ApplyDamage(const DamageInfo& info) {
    CharacterDamage* c = characterDamage.get();
    if (!c) return;
    // A copy is scaled, so the caller's info stays as it was: 40 at a multiplier of 2.5 arrives as
    // 100.
    DamageInfo scaled = info;
    scaled.amount = info.amount * damageMultiplier;
    if (IsHead() && headShotClip)
        engine::AudioSource::PlayClipAtPoint(world(), headShotClip, transform().position());
    c->TakeDamage(scaled, IsHead());
}

}  // namespace kit

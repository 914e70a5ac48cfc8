/*
 * Counts positive damage to the lean collider and forwards it to the player, scaled, while the
 * walker leans.
 */
#include "kits/first_person/LeanColliderDamage.h"

#include "engine/core/GameObject.h"
#include "kits/first_person/FirstPersonPlayer.h"
#include "kits/first_person/Walker.h"

namespace kit {

void LeanColliderDamage::Awake() {
    if (!player) player = gameObject().GetComponentInParent<FirstPersonPlayer>();
    if (!walker) walker = gameObject().GetComponentInParent<Walker>();
}

void LeanColliderDamage::ApplyDamage(float amount) {
    if (amount <= 0.0f) return;
    // The total takes the unscaled amount, leaning or not: a hit of 10 with a multiplier of 2 adds
    // 10 here and sends 20 to a leaning player.
    damageTaken_ += amount;
    if (player && walker && walker->leaning)
        player->ApplyDamage(amount * damageMultiplier, nullptr, false);
}

}  // namespace kit

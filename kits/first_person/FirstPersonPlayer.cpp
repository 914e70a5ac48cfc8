/*
 * Sends damage meant for the player into the health pool found in its parents, and stamps the game
 * time when one of his shots lands.
 */
#include "kits/first_person/FirstPersonPlayer.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "kits/first_person/Walker.h"
#include "kits/third_person/HealthBase.h"

namespace kit {

void FirstPersonPlayer::Awake() {
    if (!healthPool) healthPool = gameObject().GetComponentInParent<HealthBase>();
    if (!walker) walker = GetComponent<Walker>();
}

void FirstPersonPlayer::ApplyDamage(float amount, engine::Transform* attacker, bool /*melee*/) {
    HealthBase* pool = healthPool.get();
    if (!pool || pool->_isDead || amount <= 0.0f) return;
    // Recorded before the pool is lowered, so anything Deal sets off already reads this hit's
    // amount and attacker.
    lastDamage_ = amount;
    lastAttacker_ = attacker;
    ++damageCount_;
    pool->Deal(amount);
}

void FirstPersonPlayer::UpdateHitTime() {
    hitTime_ = time().time;
}

float FirstPersonPlayer::hitPoints() const {
    return healthPool ? healthPool->Health : 0.0f;
}

}  // namespace kit

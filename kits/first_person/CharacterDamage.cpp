/*
 * Routes damage to a character and switches its AI and gunfire off and on. Awake fills in the AI
 * and the health pool, and the pool decides the path of a hit: with one, TakeDamage passes the hit
 * on and leaves hitPoints and dead_ alone. Without one, it counts hitPoints down and, at 0, sets
 * dead_, stops the AI and calls OnRagdollDeath.
 */
#include "kits/first_person/CharacterDamage.h"

#include "engine/core/GameObject.h"
#include "engine/render/Animator.h"
#include "kits/first_person/AttackHook.h"
#include "kits/first_person/NpcAI.h"
#include "kits/third_person/AIFire.h"
#include "kits/third_person/EnemyAI.h"
#include "kits/third_person/HealthBase.h"
#include "kits/third_person/Hit.h"

namespace kit {

void CharacterDamage::Awake() {
    if (!aiComponent) aiComponent = GetComponent<NpcAI>();
    if (!healthPool) healthPool = GetComponent<HealthBase>();
}

void CharacterDamage::TakeDamage(const DamageInfo& info, bool isHead) {
    if (info.amount <= 0.0f) return;
    if (HealthBase* pool = healthPool.get()) {
        Hit hit;
        hit.Damage = info.amount;
        hit.IsHead = isHead;
        hit.Position = info.attackerPosition;
        if (info.attacker) hit.Attacker = &info.attacker->gameObject();
        pool->OnTakenHit(hit);
        return;
    }
    // A body that is already dead takes no more hits, so the death steps below run once.
    if (dead_) return;
    hitPoints -= info.amount;
    if (hitPoints <= 0.0f) {
        // With 30 points left, a hit of 50 gives -20, which is put back to 0 for HitPoints.
        hitPoints = 0.0f;
        dead_ = true;
        StopAI();
        if (auto* anim = GetComponent<engine::Animator>()) anim->SetBool("Dead", true);
        OnRagdollDeath();
    }
}

float CharacterDamage::HitPoints() const {
    if (const HealthBase* pool = healthPool.get()) return pool->Health;
    return hitPoints;
}

bool CharacterDamage::AIEnabled() const {
    // The NpcAI answers first: when there is one, the pool's state is not looked at.
    if (NpcAI* ai = aiComponent.get()) return ai->enabled() && !dead_;
    if (HealthBase* pool = healthPool.get()) {
        if (pool->_isDead) return false;
        if (auto* ai = GetComponent<EnemyAI>()) return ai->enabled();
        return true;
    }
    return !dead_;
}

void CharacterDamage::StopAI() {
    if (NpcAI* ai = aiComponent.get()) ai->Stop();
    for (const auto& c : gameObject().components())
        if (auto* hook = dynamic_cast<AttackHook*>(c.get())) hook->StopCharacter();
    if (auto* ai = GetComponent<EnemyAI>()) ai->SetEnabled(false);
    if (auto* fire = GetComponent<AIFire>()) {
        fire->StopFiring();
        fire->SetEnabled(false);
    }
}

void CharacterDamage::ResumeAI() {
    if (dead_) return;
    // A pool at 0 health counts as dead even if _isDead is not set yet.
    if (HealthBase* pool = healthPool.get(); pool && (pool->_isDead || pool->Health <= 0.0f))
        return;
    if (NpcAI* ai = aiComponent.get()) ai->Resume();
    for (const auto& c : gameObject().components())
        if (auto* hook = dynamic_cast<AttackHook*>(c.get())) hook->ResumeCharacter();
    if (auto* ai = GetComponent<EnemyAI>()) ai->SetEnabled(true);
    if (auto* fire = GetComponent<AIFire>()) fire->SetEnabled(true);
}

}  // namespace kit

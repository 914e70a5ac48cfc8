/*
 * Lowers health by damage and announces the results through events. Death raises Died, whose
 * listener from Awake takes the character off the registry; that listener stays, so Resurrect only
 * has to register again.
 */
#include "kits/third_person/HealthBase.h"

#include <algorithm>

#include "engine/core/World.h"
#include "kits/third_person/Characters.h"

namespace kit {

void HealthBase::Awake() {
    startHealth_ = Health;
    if (!_isDead) Characters::Of(world()).Register(*this);
    // Subclasses may mark the death themselves; raising Died is what takes a
    // character out of the registry either way.
    Died.AddListener([this] { Characters::Of(world()).Unregister(*this); });
}

void HealthBase::OnDestroy() {
    Characters::Of(world()).Unregister(*this);
}

void HealthBase::Deal(float amount) {
    if (Health <= 0.0f || !IsTakingDamage) return;
    // With a multiplier of 0.5, a hit of 30 takes 100 down to 85.
    Health = std::clamp(Health - DamageMultiplier * amount, 0.0f, MaxHealth);
    NotifyChanged();
    if (Health <= 0.0f && !_isDead) {
        // Set before Died is raised, so listeners already see a dead character and a nested
        // MarkDead returns at once.
        _isDead = true;
        Died.Invoke();
    }
}

void HealthBase::OnTakenHit(const Hit& hit) {
    Deal(hit.Damage);
}

void HealthBase::MarkDead() {
    if (_isDead) return;
    Health = 0.0f;
    NotifyChanged();
    _isDead = true;
    Died.Invoke();
}

void HealthBase::Resurrect() {
    Health = MaxHealth;
    _isDead = false;
    Characters::Of(world()).Register(*this);
    NotifyChanged();
    Resurrected.Invoke();
}

void HealthBase::NotifyChanged() {
    Changed.Invoke(Health);
}

}  // namespace kit

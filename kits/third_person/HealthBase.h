#pragma once

#include "engine/content/Event.h"
#include "engine/core/Behaviour.h"
#include "kits/third_person/Hit.h"

namespace kit {

// The package's health component: a pool of hit points with change
// notifications, membership of the character registry while alive, and
// resurrection. Games extend it (death rules, roles) by overriding Deal and
// OnTakenHit.
class HealthBase : public engine::Behaviour, public HitReceiver {
public:
    float Health = 100.0f;
    float MaxHealth = 100.0f;
    float Regeneration = 0.0f;      // health per second
    float DamageMultiplier = 1.0f;  // applied to every damage amount
    bool IsTakingDamage = true;
    bool _isDead = false;

    // Raised with the new health after every change.
    engine::EventFloat Changed;
    engine::Event Died;
    engine::Event Resurrected;

    void Awake() override;
    void OnDestroy() override;

    // Applies damage. The base clamps to 0..MaxHealth, notifies, and marks
    // the character dead at 0.
    virtual void Deal(float amount);
    // The hit message: by default Deal(hit.Damage).
    virtual void OnTakenHit(const Hit& hit);
    void OnHit(const Hit& hit) override { OnTakenHit(hit); }

    // Out of life at once, without the hit rules (a vehicle's body was
    // destroyed): health 0, dead, and out of the registry.
    void MarkDead();
    // Back to full health and into the registry again.
    void Resurrect();
    void NotifyChanged();

protected:
    float startHealth_ = 0.0f;  // health at set-up, for the notifications
};

}  // namespace kit

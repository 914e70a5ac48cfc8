#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "kits/first_person/DamageInfo.h"

namespace kit {

class HealthBase;
class NpcAI;

// The damage receiver of a character. A character of the first-person kind
// keeps its own hit points and dies as a ragdoll at 0; one of the
// third-person kind names its health component as `healthPool`, and the
// damage goes there (its death rules are the health component's).
class CharacterDamage : public engine::Behaviour {
public:
    float hitPoints = 100.0f;
    bool victom = false;                 // the scene's marked victim
    engine::Ref<NpcAI> aiComponent;      // found on this object when not set
    engine::Ref<HealthBase> healthPool;  // found on this object when not set

    void Awake() override;

    virtual void ApplyDamage(const DamageInfo& info) { TakeDamage(info, false); }
    // From a body part: `isHead` reaches a health pool as a head hit.
    void TakeDamage(const DamageInfo& info, bool isHead);

    // Whether the character's AI is running, that is, whether hits count:
    // the first-person AI's enabled flag; for a health pool, while it lives
    // and its own AI (if any) is on.
    virtual bool AIEnabled() const;
    // Stops the AI (navigation, routines, animation) and the gunfire.
    void StopAI();
    // Undoes StopAI for a character that is still alive (a slow-motion shot
    // it survived); a dead one stays stopped.
    void ResumeAI();
    bool dead() const { return dead_; }
    // What the character has left: its health pool's health when it names
    // one, else its own hit points.
    float HitPoints() const;

protected:
    // A first-person character at 0 hit points. The game counts its kills here.
    virtual void OnRagdollDeath() {}

private:
    bool dead_ = false;
};

}  // namespace kit

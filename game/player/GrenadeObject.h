#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "kits/first_person/Fuse.h"

namespace kit {
class ExplosiveObject;
class NpcAI;
}  // namespace kit

// The player's thrown grenade: it sets its explosive off once its fuse has
// burnt, and every time it strikes something the soldiers near it, checked
// one after another over a few frames, turn to hunt the player.
class GrenadeObject : public engine::Behaviour, public kit::Fuse {
public:
    static constexpr float kAlertRadius = 20.0f;
    static constexpr float kMaxCheckWait = 0.2f;  // seconds of game time before each check

    float fuseTimeAmt = 3.0f;  // seconds of game time from activation to detonation
    float startTime = 0.0f;    // game time it became active
    engine::Ref<kit::ExplosiveObject> explosive;

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnCollisionEnter(const engine::Collision& collision) override;

    void SetFuse(float seconds) override;
    // Alert runs started so far (one per collision).
    int alertRuns() const { return alertRuns_; }

private:
    engine::Routine CheckNearestEnemyAndActivate(int run);

    int alertRuns_ = 0;
    bool exploded_ = false;
};

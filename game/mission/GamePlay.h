#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Transform.h"

// The mission controller: one per mission scene. (Being filled in; the
// members below are what other behaviours already rely on.)
class GamePlay : public engine::Behaviour {
public:
    bool isEnd = true;
    float healthReward = 0.0f;

    // Points the damage-direction indicator at `attacker`.
    void SetEnemyDisplayIndicator(engine::Transform* attacker);
    // The headshot pop-up with its health bonus.
    void HeadshotAnim();
    // +5 s on the clock.
    void AddHeadShotReward();
};

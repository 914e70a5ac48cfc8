#pragma once

#include "engine/content/Event.h"
#include "engine/core/Behaviour.h"

// A panel's short show animation that plays on real time, so it runs while
// the game is paused (the revive offer freezes time). Each time its object
// is switched on it plays from the start for `length` seconds and then
// raises `onComplete` once.
class PanelAnimation : public engine::Behaviour {
public:
    float length = 1.0f;  // seconds of real time
    engine::Event onComplete;

    void OnEnable() override;
    void Update() override;

    bool playing() const { return playing_; }
    // 0 at the start, 1 at the end.
    float progress() const;

private:
    float elapsed_ = 0.0f;  // seconds of real time since the object was switched on
    bool playing_ = false;
};

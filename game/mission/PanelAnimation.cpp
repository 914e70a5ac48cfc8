/*
 * Counts unscaled time from each enable up to `length`, then clears the playing flag before
 * raising the event, so a handler that switches the object on again starts a clean run.
 */
#include "game/mission/PanelAnimation.h"

#include <algorithm>

#include "engine/core/Time.h"

void PanelAnimation::OnEnable() {
    elapsed_ = 0.0f;
    playing_ = true;
}

void PanelAnimation::Update() {
    if (!playing_) return;
    elapsed_ += time().unscaledDeltaTime;
    if (elapsed_ < length) return;
    playing_ = false;
    onComplete.Invoke();
}

float PanelAnimation::progress() const {
    if (length <= 0.0f) return playing_ ? 0.0f : 1.0f;
    return std::clamp(elapsed_ / length, 0.0f, 1.0f);
}

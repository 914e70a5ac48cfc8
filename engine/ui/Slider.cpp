/*
 * Keeps a slider's value in its range; both setters go through Assign, and only SetValue notifies
 * listeners.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/core/World.h"

namespace engine {

float Slider::normalizedValue() const {
    // An empty range would divide by zero. A reversed one works: from 10 down to 0, the value 7.5
    // gives -2.5 / -10 = 0.25.
    if (maxValue == minValue) return 0.0f;
    return (value_ - minValue) / (maxValue - minValue);
}

void Slider::SetValue(float v) {
    if (Assign(v)) onValueChanged.Invoke(value_);
}

void Slider::SetValueWithoutNotify(float v) {
    Assign(v);
}

void Slider::Awake() {
    // std::clamp needs its bounds in order, so the ends are sorted in case minValue is above
    // maxValue.
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    value_ = std::clamp(value_, lo, hi);
    if (wholeNumbers) value_ = std::round(value_);
}

bool Slider::Assign(float v) {
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = std::clamp(v, lo, hi);
    if (wholeNumbers) v = std::round(v);
    if (v == value_) return false;
    value_ = v;
    if (table() && world().trace)
        world().Emit(fmt::format("ui: slider {} = {:g}", gameObject().Path(), value_));
    return true;
}

}  // namespace engine

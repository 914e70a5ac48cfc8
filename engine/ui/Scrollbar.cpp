/*
 * Holds a scroll position; both setters go through Assign, which snaps, stores and traces it, and
 * only SetValue then notifies listeners.
 */
#include "engine/ui/Scrollbar.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/core/World.h"

namespace engine {

void Scrollbar::SetValue(float v) {
    if (Assign(v)) onValueChanged.Invoke(value_);
}

void Scrollbar::SetValueWithoutNotify(float v) {
    Assign(v);
}

void Scrollbar::Awake() {
    value_ = Snap(value_);
    size = std::clamp(size, 0.0f, 1.0f);
}

float Scrollbar::Snap(float v) const {
    v = std::clamp(v, 0.0f, 1.0f);
    if (numberOfSteps > 1) {
        float steps = static_cast<float>(numberOfSteps - 1);
        // Five steps leave four gaps, so 0.6 becomes round(2.4) / 4 = 0.5.
        v = std::round(v * steps) / steps;
    }
    return v;
}

bool Scrollbar::Assign(float v) {
    v = Snap(v);
    // Compared after snapping, so a small drag that lands on the same step notifies nobody.
    if (v == value_) return false;
    value_ = v;
    if (table() && world().trace)
        world().Emit(fmt::format("ui: scrollbar {} = {:g}", gameObject().Path(), value_));
    return true;
}

}  // namespace engine

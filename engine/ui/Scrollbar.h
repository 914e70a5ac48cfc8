#pragma once

#include "engine/content/Event.h"
#include "engine/ui/Selectable.h"

namespace engine {

class TypeRegistry;
void RegisterUiTypes(TypeRegistry& registry);

// The position (0-1) of a scrolled view, and how much of it shows.
class Scrollbar : public Selectable {
public:
    float size = 0.2f;      // the handle's share of the track, 0-1
    int numberOfSteps = 0;  // above 1: the value snaps to that many positions
    EventFloat onValueChanged;

    float value() const { return value_; }
    // Clamps to 0-1 (and snaps to steps); when the value changes, traces
    // `ui: scrollbar <path> = <value>` and runs onValueChanged with it.
    void SetValue(float v);
    void SetValueWithoutNotify(float v);

    void Awake() override;

private:
    friend void RegisterUiTypes(TypeRegistry& registry);
    float Snap(float v) const;
    bool Assign(float v);
    float value_ = 0.0f;
};

}  // namespace engine

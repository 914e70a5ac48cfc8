#pragma once

#include "engine/content/Event.h"
#include "engine/ui/Selectable.h"

namespace engine {

class TypeRegistry;
void RegisterUiTypes(TypeRegistry& registry);

// A value between `minValue` and `maxValue` set by dragging a handle.
class Slider : public Selectable {
public:
    float minValue = 0.0f;
    float maxValue = 1.0f;
    bool wholeNumbers = false;  // values are rounded to integers
    EventFloat onValueChanged;

    float value() const { return value_; }
    // 0 at minValue, 1 at maxValue.
    float normalizedValue() const;
    // Clamps (and rounds with wholeNumbers); when the value changes, traces
    // `ui: slider <path> = <value>` and runs onValueChanged with it.
    void SetValue(float v);
    // The same without running onValueChanged (code restoring a stored value).
    void SetValueWithoutNotify(float v);

    // Content may give a value outside the range; it is clamped here, silently.
    void Awake() override;

private:
    friend void RegisterUiTypes(TypeRegistry& registry);
    bool Assign(float v);
    float value_ = 0.0f;
};

}  // namespace engine

#pragma once

#include <string_view>

#include "engine/ui/Selectable.h"

namespace engine {

class World;

// Headless input: what a tap or drag on the screen does, addressed by the
// control's object path ("Canvas/PausePanel/Resume"). Objects are found
// inactive ones included, so a hidden control is refused as Hidden rather
// than NotFound. Each refusal logs one line naming the path and the reason.
namespace ui {

// Presses the Button at `path`.
ClickResult Click(World& world, std::string_view path);

// Drags the Slider at `path` to `value` (clamped and rounded as the slider
// does; onValueChanged runs if the value changes). NoButton means the
// object has no Slider.
ClickResult SetSlider(World& world, std::string_view path, float value);

}  // namespace ui
}  // namespace engine

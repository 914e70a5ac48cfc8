#pragma once

namespace engine {

class TypeRegistry;

// The UI model's components: Canvas, RectTransform, CanvasGroup, Text,
// Image, Button, Slider, Scrollbar.
void RegisterUiTypes(TypeRegistry& registry);

}  // namespace engine

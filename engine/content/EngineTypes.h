#pragma once

namespace engine {

class TypeRegistry;

// Registers the engine's own components under their class names, with
// their content fields: Canvas, RectTransform, CanvasGroup, Text, Image,
// Button, Slider, Scrollbar, AudioSource, AudioListener, ParticleSystem,
// Animator, Camera.
void RegisterEngineTypes(TypeRegistry& registry);

}  // namespace engine

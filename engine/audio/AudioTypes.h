#pragma once

namespace engine {

class TypeRegistry;

// AudioSource and AudioListener.
void RegisterAudioTypes(TypeRegistry& registry);

}  // namespace engine

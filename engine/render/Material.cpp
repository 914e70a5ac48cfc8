/*
 * Copies one material's colour and texture name over another's, ignoring self-copies.
 */
#include "engine/render/Material.h"

namespace engine {

void Material::CopyPropertiesFromMaterial(const Material& other) {
    if (&other == this) return;
    color = other.color;
    mainTexture = other.mainTexture;
}

}  // namespace engine

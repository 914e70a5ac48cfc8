#pragma once

#include <string>

#include "engine/core/Color.h"
#include "engine/core/Component.h"

namespace engine {

// How a surface is drawn: a tint and a texture name. Shared materials sit on
// objects under a materials holder in the scene, and every renderer that
// names one draws with its current values, so changing a material repaints
// everything that uses it.
class Material : public Component {
public:
    Color color = colors::white;
    std::string mainTexture;  // texture name; empty draws the plain colour

    // Takes over every drawing property of `other` (not its object or name).
    void CopyPropertiesFromMaterial(const Material& other);
};

}  // namespace engine

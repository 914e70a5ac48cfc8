#pragma once

#include <utility>

#include <glm/vec3.hpp>

#include "engine/core/Color.h"
#include "engine/core/Component.h"

namespace engine {

template <class E>
struct EnumNames;

// What is drawn behind everything: a plain colour, or the forest's or the
// city's sky.
enum class SkyKind { Plain, Forest, City };

template <>
struct EnumNames<SkyKind> {
    static constexpr std::pair<SkyKind, const char*> names[] = {
        {SkyKind::Plain, "Plain"},
        {SkyKind::Forest, "Forest"},
        {SkyKind::City, "City"},
    };
};

// The light that comes with a sky. It sits beside the sky's material, so
// choosing a zone's skybox (RenderSettings::skybox) also chooses its sun,
// ambient light and haze.
class SkyLighting : public Component {
public:
    SkyKind kind = SkyKind::Plain;
    Color horizonColor{0.85f, 0.88f, 0.9f, 1.0f};  // the sky's colour at the horizon
    glm::vec3 sunDirection{-0.4f, -0.8f, 0.45f};   // world direction the light travels
    Color sunColor{1.0f, 0.96f, 0.88f, 1.0f};
    float sunIntensity = 1.0f;
    Color ambientColor{0.42f, 0.45f, 0.5f, 1.0f};
    Color fogColor{0.8f, 0.84f, 0.88f, 1.0f};
    float fogDensity = 0.004f;  // per world unit; 0 is clear air
};

}  // namespace engine

#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace longshot::window {

// An RGBA picture, rows from the top.
struct TextureData {
    std::string name;
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
};

// The surface textures made at start from seeded noise: "ground", "bark",
// "brick" and "concrete". They carry detail around mid-grey brightness
// (about 1 when scaled by 2 in the shader), so a material's colour still
// gives the hue. The same seed gives the same pixels.
std::vector<TextureData> BuildTextures(uint32_t seed, int size = 256);

}  // namespace longshot::window

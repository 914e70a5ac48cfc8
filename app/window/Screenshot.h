#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

namespace longshot::window {

// The pixels of the frame just drawn, RGBA, rows from the top.
struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;

    // Red, green, blue and alpha at (x, y) from the top-left corner.
    const uint8_t* At(int x, int y) const {
        return &rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) +
                      static_cast<size_t>(x)) *
                     4u];
    }
};

// Reads the back buffer of the current GL context.
Pixels ReadFrame(glm::ivec2 size);

// Whether a PNG could be written at `path` (its folder exists and may be
// written, and it is no folder itself); `why` says what stands in the way.
bool CanWrite(const std::string& path, std::string& why);
bool WritePng(const std::string& path, const Pixels& pixels, std::string& why);
bool ReadPng(const std::string& path, Pixels& pixels, std::string& why);

}  // namespace longshot::window

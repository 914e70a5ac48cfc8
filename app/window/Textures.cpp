/*
 * Computes four square surface pictures in memory from hashed noise. BuildTextures gives Make one
 * shading function per picture; Make calls it for each texel's centre and packs the colour through
 * Byte. The Noise objects hold nothing but their seed, so results do not depend on the order of
 * calls.
 */
#include "app/window/Textures.h"

#include <algorithm>
#include <cmath>

namespace longshot::window {

namespace {

// Value noise that tiles over `period` cells.
class Noise {
public:
    explicit Noise(uint32_t seed) : seed_(seed) {}

    // Hashes a grid point to a repeatable value from 0 to 1. The double modulo also wraps
    // negatives: x = -1 with period 4 gives 3. `period` must be above zero.
    float Lattice(int x, int y, int period) const {
        x = ((x % period) + period) % period;
        y = ((y % period) + period) % period;
        uint32_t h = seed_ ^ (static_cast<uint32_t>(x) * 374761393u) ^
                     (static_cast<uint32_t>(y) * 668265263u);
        h = (h ^ (h >> 13)) * 1274126177u;
        h ^= h >> 16;
        return static_cast<float>(h & 0xFFFFu) / 65535.0f;
    }

    // Smoothly interpolated, u and v in 0-1 across the tile.
    float At(float u, float v, int period) const {
        const float x = u * static_cast<float>(period), y = v * static_cast<float>(period);
        const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
        float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
        // Smoothing flattens the slope at the grid points, which hides the cell edges: 0.25
        // becomes about 0.156.
        fx = fx * fx * (3.0f - 2.0f * fx);
        fy = fy * fy * (3.0f - 2.0f * fy);
        const float a = Lattice(x0, y0, period), b = Lattice(x0 + 1, y0, period);
        const float c = Lattice(x0, y0 + 1, period), d = Lattice(x0 + 1, y0 + 1, period);
        return (a + (b - a) * fx) + ((c + (d - c) * fx) - (a + (b - a) * fx)) * fy;
    }

    // Octaves from `period` cells up, each twice as fine and half as strong.
    float Fractal(float u, float v, int period, int octaves) const {
        // Dividing by the summed weights keeps the result within 0 to 1. Four octaves from period
        // 4 use 4, 8, 16 and 32 cells and a total of 0.9375; at least one octave is needed, or
        // this divides by zero.
        float sum = 0.0f, weight = 0.5f, total = 0.0f;
        for (int o = 0; o < octaves; ++o) {
            sum += At(u, v, period << o) * weight;
            total += weight;
            weight *= 0.5f;
        }
        return sum / total;
    }

private:
    uint32_t seed_;
};

// Clamps first, because a float beyond the byte range has no defined conversion; adding a half
// rounds, so 0.5 gives 128.
uint8_t Byte(float v) {
    return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

template <class F>
TextureData Make(std::string name, int size, F&& shade) {
    TextureData t;
    t.name = std::move(name);
    t.width = t.height = size;
    t.rgba.resize(static_cast<size_t>(size) * static_cast<size_t>(size) * 4u);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            float r = 0.5f, g = 0.5f, b = 0.5f;
            shade((static_cast<float>(x) + 0.5f) / static_cast<float>(size),
                  (static_cast<float>(y) + 0.5f) / static_cast<float>(size), r, g, b);
            uint8_t* p = &t.rgba[(static_cast<size_t>(y) * static_cast<size_t>(size) +
                                  static_cast<size_t>(x)) *
                                 4u];
            p[0] = Byte(r);
            p[1] = Byte(g);
            p[2] = Byte(b);
            p[3] = 255;
        }
    }
    return t;
}

}  // namespace

std::vector<TextureData> BuildTextures(uint32_t seed, int size) {
    const Noise noise(seed);
    // A second seed keeps the fine speckle from following the larger patches.
    const Noise grain(seed * 2654435761u + 1u);
    std::vector<TextureData> out;
    out.push_back(Make("ground", size, [&](float u, float v, float& r, float& g, float& b) {
        // Patches of grass and earth with fine speckle.
        const float patch = noise.Fractal(u, v, 4, 4);
        const float speck = grain.At(u, v, 64);
        const float l = 0.38f + 0.22f * patch + 0.08f * speck;
        // Low patches lean to red as earth, high ones to green as grass: at 0 red is 1.18 times
        // the brightness, at 1 green is 1.1 times.
        r = l * (1.0f + 0.18f * (1.0f - patch));
        g = l * (1.0f + 0.1f * patch);
        b = l * 0.85f;
    }));
    out.push_back(Make("bark", size, [&](float u, float v, float& r, float& g, float& b) {
        // Vertical furrows: stretched noise, dark cracks.
        const float furrow = noise.Fractal(u, v * 0.125f, 16, 3);
        // The sine gives 24 peaks across the width, bent by the noise. The sixth power narrows
        // them to thin lines: half height drops to about 0.016.
        const float crack =
            std::pow(std::fabs(std::sin((u * 24.0f + furrow * 3.0f) * 3.14159f)), 6.0f);
        const float l = 0.42f + 0.14f * furrow - 0.12f * crack;
        r = l * 1.05f;
        g = l * 0.95f;
        b = l * 0.85f;
    }));
    out.push_back(Make("brick", size, [&](float u, float v, float& r, float& g, float& b) {
        // Courses of 8 bricks by 16 rows, every other course shifted half a brick.
        const float rows = 16.0f, cols = 8.0f;
        const float row = std::floor(v * rows);
        const float shift = std::fmod(row, 2.0f) * 0.5f;
        const float bu = u * cols + shift, bv = v * rows;
        const float fu = bu - std::floor(bu), fv = bv - std::floor(bv);
        // Both limits give the same joint thickness, as 0.06 / 8 and 0.12 / 16 are each 0.0075 of
        // the picture, about 2 texels at size 256.
        const bool mortar = fu < 0.06f || fv < 0.12f;
        // A single grid value, not smoothed noise, gives each brick one flat tone.
        const float tone =
            noise.Lattice(static_cast<int>(std::floor(bu)), static_cast<int>(row), 1 << 20);
        const float speck = grain.At(u, v, 64);
        if (mortar) {
            r = g = b = 0.62f + 0.05f * speck;
        } else {
            const float l = 0.46f + 0.08f * tone + 0.05f * speck;
            r = l * 1.12f;
            g = l * 0.92f;
            b = l * 0.82f;
        }
    }));
    out.push_back(Make("concrete", size, [&](float u, float v, float& r, float& g, float& b) {
        const float cloud = noise.Fractal(u, v, 8, 4);
        const float speck = grain.At(u, v, 128);
        // Brightness stays between 0.44 and 0.6, with the cloud weighing more than the speckle.
        const float l = 0.44f + 0.1f * cloud + 0.06f * speck;
        r = g = l;
        b = l * 1.02f;
    }));
    return out;
}

}  // namespace longshot::window

// Draws the program's icon at build time: a rifle scope's reticle over a
// dusk-coloured disc, written as a PNG with an alpha channel.
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

struct Rgba {
    float r, g, b, a;
};

Rgba Over(Rgba top, Rgba under) {
    const float a = top.a + under.a * (1.0f - top.a);
    if (a <= 0.0f) return {0, 0, 0, 0};
    auto mix = [&](float t, float u) { return (t * top.a + u * under.a * (1.0f - top.a)) / a; };
    return {mix(top.r, under.r), mix(top.g, under.g), mix(top.b, under.b), a};
}

// Coverage of a shape edge `d` pixels inside (positive) or outside.
float Cover(float d) {
    return std::clamp(d + 0.5f, 0.0f, 1.0f);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_icon SIZE OUT.png\n");
        return 64;
    }
    const int size = std::atoi(argv[1]);
    if (size < 16 || size > 1024) {
        std::fprintf(stderr, "make_icon: the size must be 16 to 1024 pixels\n");
        return 64;
    }
    std::vector<uint8_t> pixels(static_cast<size_t>(size) * static_cast<size_t>(size) * 4u);
    const float c = static_cast<float>(size) / 2.0f;
    const float outer = c * 0.94f, ring = c * 0.08f, line = std::max(1.5f, c * 0.025f);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float dx = static_cast<float>(x) + 0.5f - c,
                        dy = static_cast<float>(y) + 0.5f - c;
            const float r = std::sqrt(dx * dx + dy * dy);
            // Sky to ground through the lens.
            const float t =
                std::clamp((static_cast<float>(y) / static_cast<float>(size)), 0.0f, 1.0f);
            Rgba px{0, 0, 0, 0};
            Rgba lens = t < 0.58f ? Rgba{0.55f + 0.3f * t, 0.68f + 0.2f * t, 0.85f, 1}
                                  : Rgba{0.3f, 0.42f + 0.2f * (1.0f - t), 0.2f, 1};
            lens.a = Cover(outer - ring - r);
            px = Over(lens, px);
            // The scope's black rim.
            const Rgba body{0.1f, 0.1f, 0.11f, Cover(outer - r) * Cover(r - (outer - ring))};
            px = Over(body, px);
            // The reticle: thin cross with thick outer posts and a gap at the centre.
            const float inside = Cover(outer - ring - r);
            const bool post = r > c * 0.45f;
            const float width = post ? line * 2.2f : line;
            const float cross =
                std::max(Cover(width / 2 - std::fabs(dx)), Cover(width / 2 - std::fabs(dy)));
            const float gap = Cover(r - c * 0.08f);
            px = Over({0.05f, 0.05f, 0.05f, cross * gap * inside}, px);
            // The red dot.
            px = Over({0.85f, 0.1f, 0.08f, Cover(c * 0.06f - r)}, px);
            uint8_t* p = &pixels[(static_cast<size_t>(y) * static_cast<size_t>(size) +
                                  static_cast<size_t>(x)) *
                                 4u];
            p[0] = static_cast<uint8_t>(px.r * 255.0f + 0.5f);
            p[1] = static_cast<uint8_t>(px.g * 255.0f + 0.5f);
            p[2] = static_cast<uint8_t>(px.b * 255.0f + 0.5f);
            p[3] = static_cast<uint8_t>(px.a * 255.0f + 0.5f);
        }
    }
    if (!stbi_write_png(argv[2], size, size, 4, pixels.data(), size * 4)) {
        std::fprintf(stderr, "make_icon: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}

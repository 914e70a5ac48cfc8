#pragma once

#include <SDL.h>

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

#include "app/window/FrontEnd.h"
#include "engine/core/Color.h"

namespace test {

// A front end drawing offscreen at 1280 x 720: no display is needed.
class WindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { longshot::window::UseOffscreenDriver(); }

    // `captureMouse`: the window holds the cursor when the game asks, as a
    // shown window does (offscreen, SDL only keeps the mode's flag).
    void OpenWindow(int width = 1280, int height = 720, bool captureMouse = false) {
        frontEnd = std::make_unique<longshot::window::FrontEnd>();
        longshot::window::FrontEnd::Options o;
        o.width = width;
        o.height = height;
        o.offscreen = true;
        o.captureMouse = captureMouse;
        std::string error;
        ASSERT_TRUE(frontEnd->Open(o, error)) << error;
    }

    longshot::window::Pixels Draw(engine::World& world) {
        frontEnd->PumpEvents(world);
        frontEnd->Render(world);
        longshot::window::Pixels p = frontEnd->ReadPixels();
        frontEnd->Present();
        return p;
    }

    // A synthetic mouse press and release at (x, y) window pixels from the top-left.
    static void PushClick(int x, int y) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = x;
        e.motion.y = y;
        SDL_PushEvent(&e);
        for (Uint32 type :
             {static_cast<Uint32>(SDL_MOUSEBUTTONDOWN), static_cast<Uint32>(SDL_MOUSEBUTTONUP)}) {
            SDL_Event b{};
            b.type = type;
            b.button.button = SDL_BUTTON_LEFT;
            b.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            b.button.clicks = 1;
            b.button.x = x;
            b.button.y = y;
            SDL_PushEvent(&b);
        }
    }

    static void PushKey(SDL_Keycode key) {
        for (Uint32 type : {static_cast<Uint32>(SDL_KEYDOWN), static_cast<Uint32>(SDL_KEYUP)}) {
            SDL_Event e{};
            e.type = type;
            e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.key.keysym.sym = key;
            SDL_PushEvent(&e);
        }
    }

    std::unique_ptr<longshot::window::FrontEnd> frontEnd;
};

// Whether the pixel is within `tolerance` (0-255, per channel) of `c`.
inline bool Near(const uint8_t* p, const engine::Color& c, int tolerance) {
    for (int i = 0; i < 3; ++i) {
        const int want = static_cast<int>(std::lround(c[i] * 255.0f));
        if (std::abs(static_cast<int>(p[i]) - want) > tolerance) return false;
    }
    return true;
}

// Whether two pixels are within `tolerance` (0-255, per channel) of each other.
inline bool NearPixel(const uint8_t* a, const uint8_t* b, int tolerance) {
    for (int i = 0; i < 3; ++i)
        if (std::abs(static_cast<int>(a[i]) - static_cast<int>(b[i])) > tolerance) return false;
    return true;
}

// Bright letters drawn over something darker: the pixels of a box that are
// brighter in `with` than in `without` (the same frame with the letters
// switched off) by 80 or more a channel on average, and their bounds. A
// plain grey over the same place does not count.
struct Ink {
    int pixels = 0;
    int left = 0, right = -1, top = 0, bottom = -1;  // inclusive, when there are pixels
    double CentreX() const { return (left + right) / 2.0; }
    double CentreY() const { return (top + bottom) / 2.0; }
};

// The ink inside x0 <= x < x1, y0 <= y < y1, clipped to the frame.
inline Ink InkBetween(const longshot::window::Pixels& with, const longshot::window::Pixels& without,
                      int x0, int y0, int x1, int y1) {
    Ink ink;
    ink.left = with.width;
    ink.top = with.height;
    for (int y = std::max(0, y0); y < std::min(with.height, y1); ++y)
        for (int x = std::max(0, x0); x < std::min(with.width, x1); ++x) {
            const uint8_t* a = with.At(x, y);
            const uint8_t* b = without.At(x, y);
            if (a[0] + a[1] + a[2] - b[0] - b[1] - b[2] < 3 * 80) continue;
            ++ink.pixels;
            ink.left = std::min(ink.left, x);
            ink.right = std::max(ink.right, x);
            ink.top = std::min(ink.top, y);
            ink.bottom = std::max(ink.bottom, y);
        }
    return ink;
}

inline std::string Describe(const uint8_t* p) {
    return fmt::format("({}, {}, {})", p[0], p[1], p[2]);
}

}  // namespace test

#pragma once

#include <SDL.h>

#include <gtest/gtest.h>

#include <fmt/format.h>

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

    void OpenWindow(int width = 1280, int height = 720) {
        frontEnd = std::make_unique<longshot::window::FrontEnd>();
        longshot::window::FrontEnd::Options o;
        o.width = width;
        o.height = height;
        o.offscreen = true;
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

inline std::string Describe(const uint8_t* p) {
    return fmt::format("({}, {}, {})", p[0], p[1], p[2]);
}

}  // namespace test

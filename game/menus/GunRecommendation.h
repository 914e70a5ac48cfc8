#pragma once

#include <array>

// The gun the shop recommends for a mission and the upgrade levels it asks
// of it, in the order Scope, Range, Stability, Magzine, Damage. Fixed in
// the program; missions outside 1 to 50 recommend gun 0 with no levels.
struct GunRecommendation {
    static constexpr int kProperties = 5;

    int gun = 0;
    std::array<int, kProperties> levels{};

    static GunRecommendation For(int levelNo);
};

#pragma once

#include <cstdint>
#include <random>

namespace engine {

// Seeded random numbers; the same seed gives the same game.
class Random {
public:
    explicit Random(uint32_t seed = 1) : engine_(seed) {}
    void Seed(uint32_t seed) { engine_.seed(seed); }

    // Inclusive of both ends.
    float Range(float min, float max);
    // Exclusive of max; returns min when the range is empty.
    int Range(int min, int max);
    // In [0, 1].
    float value() { return Range(0.0f, 1.0f); }

private:
    std::mt19937 engine_;
};

}  // namespace engine

#include "engine/core/Random.h"

namespace engine {

float Random::Range(float min, float max) {
    if (!(max > min)) return min;
    // 24 bits of the draw over [0, 2^24] inclusive, so both ends can come up.
    uint32_t bits = engine_() % ((1u << 24) + 1u);
    float t = static_cast<float>(bits) / static_cast<float>(1u << 24);
    return min + (max - min) * t;
}

int Random::Range(int min, int max) {
    if (max <= min) return min;
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
    std::uniform_int_distribution<uint64_t> dist(0, span - 1);
    return static_cast<int>(static_cast<int64_t>(min) + static_cast<int64_t>(dist(engine_)));
}

}  // namespace engine

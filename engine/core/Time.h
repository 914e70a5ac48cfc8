#pragma once

#include <cstdint>

namespace engine {

// The game clock. The frame loop writes it; behaviours read it
// (`World::time()`) and change `timeScale`, the one pause switch, and
// `targetFrameRate` through `World::SetTimeScale` and `SetTargetFrameRate`.
struct Time {
    float timeScale = 1.0f;
    float deltaTime = 0.0f;  // seconds of game time this frame (fixed step inside FixedUpdate)
    float unscaledDeltaTime = 0.0f;        // seconds of real time this frame
    float smoothDeltaTime = 0.0f;          // scaled, smoothed over recent frames
    float fixedDeltaTime = 0.02f;          // seconds of game time per physics step
    float maximumDeltaTime = 1.0f / 3.0f;  // real-time gaps are clamped to this
    double time = 0.0;                     // seconds of game time since start
    double unscaledTime = 0.0;             // seconds of real time since start
    double fixedTime = 0.0;                // game time of the last fixed step
    uint64_t frameCount = 0;
    int targetFrameRate = -1;  // -1: as fast as the driver goes
    bool inFixedStep = false;
};

}  // namespace engine

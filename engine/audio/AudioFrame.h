#pragma once

#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

namespace engine {

struct ClipSamples;

// Where a sound is heard from, and how it falls off with distance.
struct SoundPlacement {
    glm::vec3 position{0.0f};
    float spatialBlend = 0.0f;   // 0 flat, 1 fully positional
    float minDistance = 1.0f;    // world units; full loudness inside
    float maxDistance = 500.0f;  // world units; no quieter beyond
};

// A source that plays or is paused this frame. The mixer keeps its place
// in the clip from frame to frame; a new `serial` (the source was played
// again) starts the clip over.
struct VoiceCommand {
    uint64_t key = 0;  // the source, constant while it lives
    uint32_t serial = 0;
    const ClipSamples* clip = nullptr;
    float volume = 1.0f;  // 0 when muted; the master volume is applied by the mixer
    float pitch = 1.0f;
    bool loop = false;
    bool paused = false;
    SoundPlacement place;
};

// A sound played once and left to finish (one-shots, sounds at a point).
struct ShotCommand {
    const ClipSamples* clip = nullptr;
    float volume = 1.0f;
    float pitch = 1.0f;
    SoundPlacement place;
};

// One game frame's worth of what the mixer should play: filled on the game
// thread, handed to the audio thread whole. Its lists are reserved once, so
// filling and handing it over allocates nothing.
struct AudioFrame {
    static constexpr size_t kMaxVoices = 128;
    static constexpr size_t kMaxShots = 64;

    AudioFrame() {
        voices.reserve(kMaxVoices);
        shots.reserve(kMaxShots);
    }

    bool hasListener = false;
    glm::vec3 listenerPosition{0.0f};
    glm::vec3 listenerRight{1.0f, 0.0f, 0.0f};
    float masterVolume = 1.0f;
    bool paused = false;  // everything holds still and is silent (an ad over the game)
    std::vector<VoiceCommand> voices;
    std::vector<ShotCommand> shots;

    void Clear() {
        voices.clear();
        shots.clear();
    }
};

}  // namespace engine

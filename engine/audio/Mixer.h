#pragma once

#include <array>
#include <cstdint>

#include <glm/vec3.hpp>

#include "engine/audio/AudioFrame.h"
#include "engine/audio/SoundSynth.h"

namespace engine {

// Mixes the playing sources and one-shots into interleaved stereo floats.
// It runs on the audio thread: Apply and Mix allocate nothing and take no
// lock. Each voice keeps its own place in its clip, so a paused source goes
// on where it stopped and a looping one runs on across its end to the
// sample. Gains: the volume (the master volume scales the whole mix); a positional source is
// panned by where it lies left or right of the listener (the far channel
// fades, the near one keeps full level) and falls off as minDistance over
// the distance between minDistance and maxDistance. Gain changes ramp over
// one block, so moving and fading sources do not click.
class Mixer {
public:
    static constexpr int kVoices = 96;  // sources and one-shots together

    explicit Mixer(int sampleRate = kSoundRate);

    // What to play from the next block on.
    void Apply(const AudioFrame& frame);
    // Writes `frames` stereo frames (left, right, left, ...) to `out`.
    void Mix(float* out, int frames);

    int sampleRate() const { return rate_; }
    // Voices that are sounding (not paused) or fading out.
    int soundingVoices() const;

    // The left and right gains a sound would have before the master volume,
    // for tests: volume × fall-off × pan.
    void Gains(const SoundPlacement& place, float volume, float& left, float& right) const;

private:
    struct Voice {
        bool active = false;
        bool isSource = false;  // follows a source; else a one-shot that plays out
        bool seen = false;
        bool stopping = false;  // fading out over the next block, then free
        bool fresh = true;      // first block: starts at its gains, no ramp
        bool loop = false;
        bool paused = false;
        bool finished = false;  // a source's clip played out: silent while the source says it plays
        uint64_t key = 0;
        uint32_t serial = 0;
        const ClipSamples* clip = nullptr;
        double position = 0.0;  // in clip samples
        double step = 1.0;      // clip samples per output frame
        float gainL = 0.0f, gainR = 0.0f;
        float targetL = 0.0f, targetR = 0.0f;
    };

    Voice* FindSource(uint64_t key);
    Voice* Allocate(bool forShot);
    void Start(Voice& v, const ClipSamples* clip, float pitch);
    void MixVoice(Voice& v, float* out, int frames);

    int rate_;
    std::array<Voice, kVoices> voices_{};
    bool hasListener_ = false;
    glm::vec3 listenerPosition_{0.0f};
    glm::vec3 listenerRight_{1.0f, 0.0f, 0.0f};
    float master_ = 1.0f;
    float masterGain_ = 1.0f;  // where the last block's ramp ended
    bool applied_ = false;
    bool paused_ = false;
};

}  // namespace engine

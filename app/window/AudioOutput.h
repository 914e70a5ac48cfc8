#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "engine/audio/AudioExchange.h"
#include "engine/audio/AudioFrame.h"
#include "engine/audio/AudioFrameBuilder.h"
#include "engine/audio/Mixer.h"
#include "engine/audio/SoundBank.h"

namespace engine {
class World;
}

namespace longshot::window {

// The window's sound. The clips content names are made from their recipes
// when it opens; each frame the game thread turns the world's sources into
// a frame of commands and hands it over, and SDL's audio thread mixes
// whatever frame it has last taken. Without a device (tests) the same mix
// is captured on the caller's thread instead.
class AudioOutput {
public:
    enum class Mode {
        Device,   // SDL's audio device; no device means silence and a note
        Capture,  // no device: MixNow pulls the mix (tests)
    };

    AudioOutput() = default;
    ~AudioOutput();
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

    // Reads the recipes and makes every clip, then opens the device. A
    // problem is one line in `note` and the game plays on silent (a bad
    // recipe file: every sound silent; no device: nothing heard).
    void Open(Mode mode, const std::string& soundsFile, std::string& note);
    void Close();

    // Game thread, once per frame after the world's frame. `focused`: the
    // window has the player; without him everything holds, silent.
    void Update(engine::World& world, bool focused);

    // Capture mode: mixes `frames` stereo frames into `out` now.
    void MixNow(float* out, int frames);

    bool open() const { return open_; }
    bool hasDevice() const { return device_ != 0; }
    // "48000 Hz stereo on the pulseaudio driver", for the first line.
    std::string Description() const;
    engine::SoundBank& bank() { return bank_; }
    const engine::Mixer& mixer() const { return mixer_; }
    // Frames handed over since the window opened.
    uint64_t framesHandedOver() const { return handedOver_; }
    // A frame handed over waits for the audio thread to take it.
    bool frameWaiting() const { return exchange_.pending(); }
    // Blocks the audio thread (or MixNow) has mixed.
    uint64_t blocksMixed() const { return blocksMixed_.load(std::memory_order_relaxed); }

private:
    static void Callback(void* self, uint8_t* stream, int length);
    void Pull(float* out, int frames);

    engine::SoundBank bank_;
    engine::AudioFrameBuilder builder_{bank_};
    engine::AudioFrame frame_;
    engine::AudioExchange exchange_;
    engine::Mixer mixer_;
    uint32_t device_ = 0;
    bool sdlStarted_ = false;
    bool open_ = false;
    uint64_t handedOver_ = 0;
    std::atomic<uint64_t> blocksMixed_{0};
};

}  // namespace longshot::window

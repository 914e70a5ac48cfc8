#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioFrame.h"

namespace engine {

class AudioSource;
class SoundBank;
class World;

// Turns a world's audio into the frame of commands the mixer plays (game
// thread, once per frame): every switched-on source that plays or is
// paused, the first switched-on listener, the master volume and the pause,
// and the one-shots the world kept since the last frame. Clip names are
// looked up in the bank once per play, not every frame; a name without a
// recipe is told once in the log and plays silent.
class AudioFrameBuilder {
public:
    explicit AudioFrameBuilder(SoundBank& bank) : bank_(bank) {}

    void Build(World& world, AudioFrame& frame);

    static uint64_t KeyOf(const AudioSource& source);

private:
    const ClipSamples* ClipOf(World& world, const AudioSource& source);
    const ClipSamples* Lookup(World& world, std::string_view name);

    struct Resolved {
        uint32_t generation = 0;
        uint32_t serial = 0;
        const ClipSamples* clip = nullptr;
    };
    SoundBank& bank_;
    std::vector<Resolved> bySlot_;      // by the source's object slot
    std::vector<std::string> unknown_;  // names told about
};

}  // namespace engine

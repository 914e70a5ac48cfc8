#pragma once

#include <string>
#include <vector>

#include "engine/audio/SoundRecipe.h"

namespace engine {

// The rate clips are made at and the mixer runs at.
inline constexpr int kSoundRate = 48000;

// A made sound: mono samples in -1..1. Never changed once made, so the
// audio thread reads it without a lock.
struct ClipSamples {
    std::string name;
    int sampleRate = kSoundRate;
    bool loops = false;  // made to run on from its end into its start
    std::vector<float> samples;

    double seconds() const {
        return sampleRate > 0 ? static_cast<double>(samples.size()) / sampleRate : 0.0;
    }
};

// Makes the recipe's sound. The same recipe gives the same samples every
// time. Values outside what a generator can use are brought into range
// (a length is held to 0.01-30 s, frequencies below the Nyquist limit).
ClipSamples SynthesizeSound(const SoundRecipe& recipe, int sampleRate = kSoundRate);

}  // namespace engine

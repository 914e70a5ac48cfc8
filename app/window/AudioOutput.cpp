/*
 * Carries sound from the game thread to whichever thread mixes it. Update builds frame_ from the
 * world and publishes it through exchange_; Pull takes the newest one, applies it to the mixer and
 * fills the output block. Pull is reached from SDL's callback when a device is open and from
 * MixNow otherwise, so the mixer has one reader at a time.
 */
#include "app/window/AudioOutput.h"

#include <SDL.h>

#include <algorithm>

#include <fmt/format.h>

#include "engine/core/World.h"

namespace longshot::window {

AudioOutput::~AudioOutput() {
    Close();
}

void AudioOutput::Open(Mode mode, const std::string& soundsFile, std::string& note) {
    // Stops a running callback before the bank it plays from is loaded again.
    Close();
    std::string error;
    if (!bank_.LoadFile(soundsFile, error))
        note = fmt::format("The sounds were not made, so the game plays silent: {}.", error);
    // Made before the device opens, so the callback does not start while clips are still being
    // built.
    bank_.MakeAll();
    // Set before the device is tried: without one, Update still publishes and MixNow can still
    // pull.
    open_ = true;
    if (mode == Mode::Capture) return;

    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        note = fmt::format("No sound: the audio system did not start ({}).", SDL_GetError());
        return;
    }
    sdlStarted_ = true;
    SDL_AudioSpec want{};
    want.freq = mixer_.sampleRate();
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 512;  // about 10 ms a block
    want.callback = &AudioOutput::Callback;
    want.userdata = this;
    SDL_AudioSpec got{};
    // No changes allowed: SDL converts to the device's own format itself.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &got, 0);
    if (device_ == 0) {
        note = fmt::format("No sound: no audio device could be opened ({}).", SDL_GetError());
        return;
    }
    // SDL opens a device paused; the callback starts running from here.
    SDL_PauseAudioDevice(device_, 0);
}

void AudioOutput::Close() {
    if (device_ != 0) SDL_CloseAudioDevice(device_);  // waits for the callback to finish
    device_ = 0;
    if (sdlStarted_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    sdlStarted_ = false;
    open_ = false;
}

std::string AudioOutput::Description() const {
    if (!device_) return "no sound";
    const char* driver = SDL_GetCurrentAudioDriver();
    return fmt::format("{} Hz stereo on the {} audio driver", mixer_.sampleRate(),
                       driver ? driver : "unknown");
}

void AudioOutput::Update(engine::World& world, bool focused) {
    if (!open_) return;
    world.audio.keepSounds = true;
    builder_.Build(world, frame_);
    // Has to follow Build, which fills the frame, so that lost focus overrides what the world
    // says.
    if (!focused) frame_.paused = true;
    exchange_.Publish(frame_);
    ++handedOver_;
}

void AudioOutput::Pull(float* out, int frames) {
    // With no new frame waiting, the mixer carries on from the last one applied.
    if (const engine::AudioFrame* f = exchange_.Take()) mixer_.Apply(*f);
    mixer_.Mix(out, frames);
    blocksMixed_.fetch_add(1, std::memory_order_relaxed);
}

void AudioOutput::Callback(void* self, uint8_t* stream, int length) {
    // SDL gives the length in bytes: 4096 bytes are 512 frames of two 4-byte floats.
    const int frames = length / static_cast<int>(2 * sizeof(float));
    static_cast<AudioOutput*>(self)->Pull(reinterpret_cast<float*>(stream), frames);
}

void AudioOutput::MixNow(float* out, int frames) {
    if (device_ != 0) {
        // The device's thread mixes; a second reader would steal its frames.
        std::fill(out, out + 2 * frames, 0.0f);
        return;
    }
    Pull(out, frames);
}

}  // namespace longshot::window

/*
 * Enters a listener in its world's list when switched on and takes it out when switched off, and
 * reads or sets the master volume kept on the world.
 */
#include "engine/audio/AudioListener.h"

#include <algorithm>

#include "engine/audio/AudioSourceList.h"
#include "engine/core/World.h"

namespace engine {

void AudioListener::OnEnable() {
    AudioSourceList::Of(world()).Add(this);
}

void AudioListener::OnDisable() {
    AudioSourceList::Of(world()).Remove(this);
}

}  // namespace engine

namespace engine::audio {

float MasterVolume(const World& world) {
    return world.audio.masterVolume;
}

void SetMasterVolume(World& world, float volume) {
    world.audio.masterVolume = std::clamp(volume, 0.0f, 1.0f);
}

}  // namespace engine::audio

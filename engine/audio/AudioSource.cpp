/*
 * Runs a source's play state and clock without making sound itself: Play resets the clock, Update
 * advances it and ends or wraps the clip. One-shots leave that state alone; they are counted and,
 * while the world keeps sounds, copied to its waiting list. Switching on lists the source and may
 * play it; switching off unlists and stops it.
 */
#include "engine/audio/AudioSource.h"

#include <cmath>

#include "engine/audio/AudioSourceList.h"
#include "engine/core/World.h"

namespace engine {

void AudioSource::Play() {
    if (!isActiveAndEnabled()) {
        log().Info("Cannot play the audio source on \"" + gameObject().Path() +
                   "\": it is switched off.");
        return;
    }
    time_ = 0.0;
    paused_ = false;
    // Without a clip the source ends up stopped, yet the serial still moves on.
    playing_ = static_cast<bool>(clip);
    playFrame_ = world().time().frameCount;
    ++playSerial_;
}

void AudioSource::Pause() {
    if (playing_) paused_ = true;
}

void AudioSource::UnPause() {
    if (!paused_) return;
    paused_ = false;
    // As in Play, the current frame's delta is skipped, since it covers time before the sound
    // resumed.
    playFrame_ = world().time().frameCount;
}

void AudioSource::Stop() {
    playing_ = false;
    paused_ = false;
    time_ = 0.0;
}

float AudioSource::effectiveVolume() const {
    return mute ? 0.0f : volume * world().audio.masterVolume;
}

void AudioSource::PlayOneShot(const AudioClip& oneShot, float volumeScale) {
    if (!oneShot || !isActiveAndEnabled()) return;
    ++oneShotCount_;
    lastOneShot_.assign(oneShot.name);
    lastOneShotVolume_ = volume * volumeScale;
    if (PointSound* s = world().audio.KeepSound()) {
        // Heard from where the source is, as the source would be.
        s->clip.assign(oneShot.name);
        s->position = transform().position();
        // Mute silences only the kept sound, not the record above. The master volume is left to
        // the mixer.
        s->volume = mute ? 0.0f : volume * volumeScale;
        s->spatialBlend = spatialBlend;
        s->pitch = pitch;
        s->minDistance = minDistance;
        s->maxDistance = maxDistance;
    }
}

void AudioSource::PlayClipAtPoint(World& world, const AudioClip& clip, const glm::vec3& position,
                                  float volume, float spatialBlend, float pitch, float minDistance,
                                  float maxDistance) {
    if (!clip) return;
    AudioSettings& a = world.audio;
    ++a.pointSoundCount;
    PointSound& s = a.lastPointSound;
    s.clip.assign(clip.name);
    s.position = position;
    s.volume = volume;
    s.spatialBlend = spatialBlend;
    s.pitch = pitch;
    s.minDistance = minDistance;
    s.maxDistance = maxDistance;
    if (PointSound* kept = a.KeepSound()) *kept = s;
}

void AudioSource::OnEnable() {
    AudioSourceList::Of(world()).Add(this);
    if (playOnAwake) Play();
}

void AudioSource::OnDisable() {
    AudioSourceList::Of(world()).Remove(this);
    Stop();
}

void AudioSource::Update() {
    if (!isPlaying() || world().audio.paused) return;
    const Time& t = world().time();
    if (t.frameCount == playFrame_) return;  // started during this frame
    // The sign of the pitch is dropped: -2 over 0.5 s adds 1 s.
    time_ += static_cast<double>(t.unscaledDeltaTime) * std::fabs(pitch);
    const double length = clip.length;
    // The slack absorbs rounding in the summed deltas, which could otherwise make a clip run one
    // frame long.
    if (time_ + 1e-6 < length) return;
    // A loop keeps its overshoot: a 0.8 s clip at 0.9 goes on from 0.1. Zero length is kept out
    // because fmod by zero gives NaN.
    if (loop && length > 0.0)
        time_ = std::fmod(time_, length);
    else if (!loop)
        Stop();
    else
        time_ = 0.0;
}

}  // namespace engine

#pragma once

#include <cstdint>
#include <string>

#include <glm/vec3.hpp>

#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"

namespace engine {

class World;

// A sound player on an object. Headless the backend is silent: a playing
// source advances its clock by real time (time scale does not pause sound)
// times its pitch, and a non-looping one stops by itself at the clip's end.
// The frame Play is called in does not count, so a 2 s clip stops exactly
// 2 s of frames after Play wherever Play is called from. While the world's
// audio is paused (an ad over the game) the clock stands still.
class AudioSource : public Behaviour {
public:
    AudioClip clip;
    float volume = 1.0f;  // 0-1
    float pitch = 1.0f;   // playback speed
    bool loop = false;
    bool mute = false;
    bool playOnAwake = true;     // plays each time the source is switched on
    float spatialBlend = 0.0f;   // 0 flat, 1 fully positional
    float minDistance = 1.0f;    // world units
    float maxDistance = 500.0f;  // world units

    // From the start of the clip. A switched-off source or one without a
    // clip does not play.
    void Play();
    // Keeps the place; UnPause goes on from it.
    void Pause();
    void UnPause();
    void Stop();
    bool isPlaying() const { return playing_ && !paused_; }
    bool isPaused() const { return playing_ && paused_; }
    // Seconds into the clip.
    float time() const { return static_cast<float>(time_); }
    // The volume heard: muted, scaled by the master volume.
    float effectiveVolume() const;
    // Moves on at every Play, so a backend can tell a replay from playing on.
    uint32_t playSerial() const { return playSerial_; }

    // Plays `clip` once on top of whatever plays; does not touch isPlaying.
    void PlayOneShot(const AudioClip& oneShot, float volumeScale = 1.0f);
    int oneShotCount() const { return oneShotCount_; }
    const std::string& lastOneShot() const { return lastOneShot_; }
    float lastOneShotVolume() const { return lastOneShotVolume_; }

    // A sound at a point with no source object; recorded in `world.audio`.
    static void PlayClipAtPoint(World& world, const AudioClip& clip, const glm::vec3& position,
                                float volume = 1.0f, float spatialBlend = 1.0f, float pitch = 1.0f,
                                float minDistance = 1.0f, float maxDistance = 500.0f);

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    double time_ = 0.0;  // seconds; double so 120 frames of 1/60 s add up to 2 s
    uint64_t playFrame_ = 0;
    uint32_t playSerial_ = 0;
    bool playing_ = false;
    bool paused_ = false;
    int oneShotCount_ = 0;
    std::string lastOneShot_;
    float lastOneShotVolume_ = 0.0f;
};

}  // namespace engine

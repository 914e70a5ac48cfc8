/*
 * Renders a fixed pool of voices into stereo blocks. Apply matches source commands to voices by
 * key, sets target gains and marks vanished sources as stopping; one-shots then take voices of
 * their own. Mix adds up the voices, moving their gains to the targets over the block, then
 * applies the master volume and limits the result. Positions and gains carry over between calls
 * without a lock, so the two must not run at the same time.
 */
#include "engine/audio/Mixer.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

namespace engine {

// Start and Apply divide by the rate, so zero or less falls back to the default.
Mixer::Mixer(int sampleRate) : rate_(sampleRate > 0 ? sampleRate : kSoundRate) {}

void Mixer::Gains(const SoundPlacement& place, float volume, float& left, float& right) const {
    const float blend = std::clamp(place.spatialBlend, 0.0f, 1.0f);
    float pan = 0.0f;
    float falloff = 1.0f;
    if (blend > 0.0f && hasListener_) {
        const glm::vec3 d = place.position - listenerPosition_;
        const float distance = glm::length(d);
        // At the listener's own position there is no direction, so the pan stays centred instead
        // of dividing by zero.
        if (distance > 1e-4f) pan = std::clamp(glm::dot(d, listenerRight_) / distance, -1.0f, 1.0f);
        const float near = std::max(place.minDistance, 0.01f);
        const float far = std::max(place.maxDistance, near);
        // With near 2 and far 10, a distance of 4 gives 0.5, and beyond 10 it stays at 0.2.
        falloff = near / std::clamp(distance, near, far);
    }
    // Balance: the channel away from the sound fades, the near one stays.
    const float spatialL = falloff * (pan > 0.0f ? 1.0f - pan : 1.0f);
    const float spatialR = falloff * (pan < 0.0f ? 1.0f + pan : 1.0f);
    const float v = std::max(volume, 0.0f);
    // At volume 1, blend 0.5, falloff 0.5 and pan 1, left is 0.5 and right is 0.75.
    left = v * ((1.0f - blend) + blend * spatialL);
    right = v * ((1.0f - blend) + blend * spatialR);
}

Mixer::Voice* Mixer::FindSource(uint64_t key) {
    for (Voice& v : voices_)
        if (v.active && v.isSource && v.key == key) return &v;
    return nullptr;
}

Mixer::Voice* Mixer::Allocate(bool forShot) {
    for (Voice& v : voices_)
        if (!v.active) return &v;
    if (!forShot) return nullptr;
    // Every voice busy: a new shot takes over the quietest one-shot.
    Voice* quietest = nullptr;
    for (Voice& v : voices_) {
        if (v.isSource) continue;
        // Loudness is judged by the target gains, not the clip's samples. If sources hold the
        // whole pool, the result is null.
        if (!quietest || v.targetL + v.targetR < quietest->targetL + quietest->targetR)
            quietest = &v;
    }
    return quietest;
}

void Mixer::Start(Voice& v, const ClipSamples* clip, float pitch) {
    v.active = true;
    v.stopping = false;
    v.finished = false;
    v.fresh = true;
    v.clip = clip;
    v.position = 0.0;
    // A 22050 Hz clip at pitch 2 on a 44100 Hz output moves one sample per frame.
    v.step = std::clamp(std::fabs(pitch), 0.01f, 8.0f) * static_cast<double>(clip->sampleRate) /
             static_cast<double>(rate_);
}

void Mixer::Apply(const AudioFrame& frame) {
    // The listener is stored before the loops below because Gains reads it from these members.
    hasListener_ = frame.hasListener;
    listenerPosition_ = frame.listenerPosition;
    const float rightLength = glm::length(frame.listenerRight);
    listenerRight_ = rightLength > 1e-6f ? frame.listenerRight / rightLength : glm::vec3(1, 0, 0);
    master_ = std::clamp(frame.masterVolume, 0.0f, 1.0f);
    if (!applied_) masterGain_ = master_;  // the first frame starts where it is
    applied_ = true;
    paused_ = frame.paused;

    for (Voice& v : voices_) v.seen = false;
    for (const VoiceCommand& c : frame.voices) {
        if (!c.clip || c.clip->samples.empty()) continue;
        Voice* v = FindSource(c.key);
        // A source that returns while fading out also starts over; otherwise the voice keeps its
        // place.
        if (v && (v->serial != c.serial || v->clip != c.clip || v->stopping)) {
            Start(*v, c.clip, c.pitch);  // played again
        } else if (!v) {
            v = Allocate(false);
            if (!v) continue;  // every voice busy: this source is not heard
            *v = Voice{};
            v->isSource = true;
            v->key = c.key;
            Start(*v, c.clip, c.pitch);
        }
        v->serial = c.serial;
        v->seen = true;
        v->loop = c.loop;
        v->paused = c.paused;
        v->step = std::clamp(std::fabs(c.pitch), 0.01f, 8.0f) *
                  static_cast<double>(c.clip->sampleRate) / static_cast<double>(rate_);
        Gains(c.place, c.volume, v->targetL, v->targetR);
    }
    // Sources no longer playing fade out; a paused one is simply dropped.
    for (Voice& v : voices_) {
        if (!v.active || !v.isSource || v.seen) continue;
        // A voice that is finished or not yet mixed has nothing to fade either.
        if (v.paused || v.fresh || v.finished) {
            v.active = false;
            continue;
        }
        v.stopping = true;
        v.targetL = v.targetR = 0.0f;
    }
    // Shots come after the sources, so sources get the free voices first.
    for (const ShotCommand& s : frame.shots) {
        if (!s.clip || s.clip->samples.empty()) continue;
        Voice* v = Allocate(true);
        if (!v) continue;
        *v = Voice{};
        Start(*v, s.clip, s.pitch);
        Gains(s.place, s.volume, v->targetL, v->targetR);
    }
}

void Mixer::MixVoice(Voice& v, float* out, int frames) {
    if (v.fresh) {
        v.gainL = v.targetL;
        v.gainR = v.targetR;
        v.fresh = false;
    }
    const float* s = v.clip->samples.data();
    const size_t n = v.clip->samples.size();
    const double length = static_cast<double>(n);
    const float stepL = (v.targetL - v.gainL) / static_cast<float>(frames);
    const float stepR = (v.targetR - v.gainR) / static_cast<float>(frames);
    const bool ramp = stepL != 0.0f || stepR != 0.0f;
    float gl = v.gainL, gr = v.gainR;
    double pos = v.position;
    for (int i = 0; i < frames; ++i) {
        const size_t at = static_cast<size_t>(pos);
        const float frac = static_cast<float>(pos - static_cast<double>(at));
        const float a = s[at];
        // The last sample blends towards the first in a loop, otherwise towards silence. A quarter
        // of the way from 0.4 to 0.8 gives 0.5.
        const float b = at + 1 < n ? s[at + 1] : (v.loop ? s[0] : 0.0f);
        const float x = a + (b - a) * frac;
        if (ramp) {
            // Worked out from the starting gain so rounding does not build up: 0 to 1 over four
            // frames gives 0.25, 0.5, 0.75, 1.
            gl = v.gainL + stepL * static_cast<float>(i + 1);
            gr = v.gainR + stepR * static_cast<float>(i + 1);
        }
        out[2 * i] += x * gl;
        out[2 * i + 1] += x * gr;
        pos += v.step;
        if (pos >= length) {
            if (!v.loop) {
                // A one-shot is done; a source's voice stays, silent, until
                // the source stops or plays again.
                v.finished = v.isSource && !v.stopping;
                // Staying active lets FindSource still match the voice; freed, it would be
                // allocated again and the ended clip replayed at the next Apply.
                v.active = v.finished;
                return;
            }
            // One step can pass a short clip's end more than once: length 3, position 10 wraps to
            // 1.
            pos = std::fmod(pos, length);
        }
    }
    v.position = pos;
    v.gainL = v.targetL;
    v.gainR = v.targetR;
    if (v.stopping) v.active = false;
}

void Mixer::Mix(float* out, int frames) {
    if (frames <= 0) return;
    std::fill(out, out + 2 * frames, 0.0f);
    // Returning after the fill gives silence while positions, ramps and fades stand still.
    if (paused_) return;
    for (Voice& v : voices_) {
        if (!v.active || v.finished || (v.paused && !v.stopping)) continue;
        MixVoice(v, out, frames);
    }
    // The master volume over everything, one-shots under way included.
    const float step = (master_ - masterGain_) / static_cast<float>(frames);
    for (int i = 0; i < frames; ++i) {
        const float g = step != 0.0f ? masterGain_ + step * static_cast<float>(i + 1) : master_;
        // Limiting comes after the master gain, so a sum of 1.5 at gain 0.5 comes out as 0.75,
        // unclipped.
        out[2 * i] = std::clamp(out[2 * i] * g, -1.0f, 1.0f);
        out[2 * i + 1] = std::clamp(out[2 * i + 1] * g, -1.0f, 1.0f);
    }
    masterGain_ = master_;
}

int Mixer::soundingVoices() const {
    int n = 0;
    // Uses the same test as Mix, so the two must change together. The pause of the whole mix is
    // not considered here.
    for (const Voice& v : voices_)
        if (v.active && !v.finished && (!v.paused || v.stopping)) ++n;
    return n;
}

}  // namespace engine

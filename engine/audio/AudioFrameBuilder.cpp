/*
 * Reads a world's listeners, sources and kept point sounds and writes them as mixer commands,
 * leaving out sounds whose clip is not found. Build clears the frame, then fills the scalars, the
 * voices and the shots in turn. Sources reach the bank through a cache by slot, while kept sounds
 * look their name up directly. Both share the list of names already reported.
 */
#include "engine/audio/AudioFrameBuilder.h"

#include <algorithm>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSourceList.h"
#include "engine/audio/SoundBank.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace engine {

uint64_t AudioFrameBuilder::KeyOf(const AudioSource& source) {
    const ObjectId id = source.instanceId();
    // The generation in the high half keeps a reused slot from matching the old source: generation
    // 2, slot 5 gives 0x200000005.
    return (static_cast<uint64_t>(id.generation) << 32) | id.slot;
}

const ClipSamples* AudioFrameBuilder::Lookup(World& world, std::string_view name) {
    if (name.empty()) return nullptr;
    if (const ClipSamples* clip = bank_.Get(name)) return clip;
    if (std::find(unknown_.begin(), unknown_.end(), name) == unknown_.end()) {
        unknown_.emplace_back(name);
        world.log.Info("No sound is made for the clip \"" + std::string(name) +
                       "\" (content/sounds.json has no recipe of that name), so it plays silent.");
    }
    return nullptr;
}

const ClipSamples* AudioFrameBuilder::ClipOf(World& world, const AudioSource& source) {
    const ObjectId id = source.instanceId();
    // Grown before the reference is taken, as resizing may move the entries.
    if (id.slot >= bySlot_.size()) bySlot_.resize(id.slot + 1);
    Resolved& r = bySlot_[id.slot];
    // A null result is cached too, so a changed clip name is noticed only after the next Play or
    // when the slot has a new generation.
    if (r.generation != id.generation || r.serial != source.playSerial()) {
        r.generation = id.generation;
        r.serial = source.playSerial();
        r.clip = Lookup(world, source.clip.name);
    }
    return r.clip;
}

void AudioFrameBuilder::Build(World& world, AudioFrame& frame) {
    frame.Clear();
    AudioSettings& audio = world.audio;
    frame.masterVolume = audio.masterVolume;
    frame.paused = audio.paused;
    AudioSourceList& list = AudioSourceList::Of(world);
    frame.hasListener = !list.listeners().empty();
    if (frame.hasListener) {
        const Transform& t = list.listeners().front()->transform();
        frame.listenerPosition = t.position();
        frame.listenerRight = t.right();
    }
    for (const AudioSource* s : list.sources()) {
        if (!s->isPlaying() && !s->isPaused()) continue;
        // Sources come in the order they were switched on, so a full frame leaves out the latest
        // ones.
        if (frame.voices.size() == AudioFrame::kMaxVoices) break;
        const ClipSamples* clip = ClipOf(world, *s);
        if (!clip) continue;
        VoiceCommand c;
        c.key = KeyOf(*s);
        c.serial = s->playSerial();
        c.clip = clip;
        c.volume = s->mute ? 0.0f : s->volume;
        c.pitch = s->pitch;
        c.loop = s->loop;
        c.paused = s->isPaused();
        c.place = {s->transform().position(), s->spatialBlend, s->minDistance, s->maxDistance};
        frame.voices.push_back(c);
    }
    for (size_t i = 0; i < audio.keptCount; ++i) {
        const PointSound& p = audio.kept[i];
        if (frame.shots.size() == AudioFrame::kMaxShots) break;
        const ClipSamples* clip = Lookup(world, p.clip);
        if (!clip) continue;
        ShotCommand c;
        c.clip = clip;
        c.volume = p.volume;
        c.pitch = p.pitch;
        c.place = {p.position, p.spatialBlend, p.minDistance, p.maxDistance};
        frame.shots.push_back(c);
    }
    // Sounds that got no shot are dropped, not carried over; the entries stay in `kept` for reuse.
    audio.keptCount = 0;
}

}  // namespace engine

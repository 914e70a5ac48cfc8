/*
 * Binds recipe members to the field names used in content and answers two questions that depend on
 * the kind: how long a sound lasts and whether it loops. The field tables are built on first use
 * and then shared by reference.
 */
#include "engine/audio/SoundRecipe.h"

#include "engine/content/Registry.h"

namespace engine {

const FieldTable<SoundRecipe>& SoundRecipe::Fields() {
    static const FieldTable<SoundRecipe> table = [] {
        using R = SoundRecipe;
        FieldTable<R> t;
        t.Required("name", &R::name)
            .Required("kind", &R::kind)
            .Field("seed", &R::seed)
            .Field("length", &R::length)
            .Field("gain", &R::gain)
            .Field("silenced", &R::silenced)
            .Field("bodyFreq", &R::bodyFreq)
            .Field("bodyDecay", &R::bodyDecay)
            .Field("bodyLevel", &R::bodyLevel)
            .Field("crackLevel", &R::crackLevel)
            .Field("crackDecay", &R::crackDecay)
            .Field("crackTone", &R::crackTone)
            .Field("tailLevel", &R::tailLevel)
            .Field("tailDecay", &R::tailDecay)
            .Field("tailTone", &R::tailTone)
            .Field("ringFreq", &R::ringFreq)
            .Field("ringDecay", &R::ringDecay)
            .Field("ringLevel", &R::ringLevel)
            .Field("count", &R::count)
            .Field("rate", &R::rate)
            .Field("surface", &R::surface)
            .Field("place", &R::place)
            .Field("notes", &R::notes)
            .Field("noteLength", &R::noteLength);
        return t;
    }();
    return table;
}

float SoundRecipe::LengthOrDefault() const {
    // Zero, negative and NaN lengths all fail this test and take the kind's own length.
    if (length > 0.0f) return length;
    switch (kind) {
        case SoundKind::Gunshot:
            return silenced ? 0.35f : 0.9f;
        case SoundKind::Click:
            return 0.12f;
        case SoundKind::Reload:
            return 1.6f;
        case SoundKind::Impact:
            return 0.4f;
        case SoundKind::Explosion:
            return 2.5f;
        case SoundKind::Bounce:
            return 0.3f;
        case SoundKind::Rotor:
            return 2.0f;
        case SoundKind::Heartbeat:
            return 0.8f;
        case SoundKind::Chime:
            return 1.2f;
        case SoundKind::Ambience:
            return 12.0f;
        // The synthesizer counts bars for Music and does not ask here. The figure equals four bars
        // at 100 beats a minute: 4 * 4 * 60 / 100.
        case SoundKind::Music:
            return 9.6f;
    }
    // Reached only by a value outside the enum's names, since each of them returns above.
    return 0.5f;
}

// True makes the synthesizer wrap tails past the end into the start and skip the closing fade, so
// a kind added here needs a generator whose steady parts meet at the seam.
bool SoundRecipe::Loops() const {
    return kind == SoundKind::Rotor || kind == SoundKind::Heartbeat ||
           kind == SoundKind::Ambience || kind == SoundKind::Music;
}

const FieldTable<SoundBook>& SoundBook::Fields() {
    static const FieldTable<SoundBook> table = [] {
        FieldTable<SoundBook> t;
        t.Required("sounds", &SoundBook::sounds);
        return t;
    }();
    return table;
}

}  // namespace engine

#include "engine/audio/AudioClip.h"

#include "engine/content/Registry.h"

namespace engine {

const FieldTable<AudioClip>& AudioClip::Fields() {
    // Built once on first use and never changed: a constant, not state.
    static const FieldTable<AudioClip> table = [] {
        FieldTable<AudioClip> t;
        t.Required("name", &AudioClip::name).Field("length", &AudioClip::length);
        return t;
    }();
    return table;
}

}  // namespace engine

#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace engine {

template <class C>
class FieldTable;
template <class E>
struct EnumNames;

// Which generator makes a sound; each reads the recipe's fields it needs.
enum class SoundKind {
    Gunshot,    // body thump, supersonic crack, noise tail; `silenced` softens all three
    Click,      // `count` short ticks (UI click, the empty gun's dry fire)
    Reload,     // magazine out, magazine in, bolt
    Impact,     // a bullet or blow hitting `surface`
    Explosion,  // crack, rolling body and sub-bass rumble
    Bounce,     // a grenade knocking on the ground
    Rotor,      // helicopter blades at `rate` passes per second over a turbine whine (loops)
    Heartbeat,  // lub-dub once per clip (loops)
    Chime,      // bell notes one after another (`notes`, `noteLength` apart)
    Ambience,   // a place's bed of sound: `place` Forest or City (loops)
    Music,      // bass, pad and arpeggio over the chord roots in `notes`, `rate` beats a minute
};

enum class SoundSurface { Default, Wood, Stone, Glass, Metal, Flesh, Dirt, Water };
enum class SoundPlace { Forest, City };

template <>
struct EnumNames<SoundKind> {
    static constexpr std::pair<SoundKind, const char*> names[] = {
        {SoundKind::Gunshot, "Gunshot"},     {SoundKind::Click, "Click"},
        {SoundKind::Reload, "Reload"},       {SoundKind::Impact, "Impact"},
        {SoundKind::Explosion, "Explosion"}, {SoundKind::Bounce, "Bounce"},
        {SoundKind::Rotor, "Rotor"},         {SoundKind::Heartbeat, "Heartbeat"},
        {SoundKind::Chime, "Chime"},         {SoundKind::Ambience, "Ambience"},
        {SoundKind::Music, "Music"},
    };
};
template <>
struct EnumNames<SoundSurface> {
    static constexpr std::pair<SoundSurface, const char*> names[] = {
        {SoundSurface::Default, "Default"}, {SoundSurface::Wood, "Wood"},
        {SoundSurface::Stone, "Stone"},     {SoundSurface::Glass, "Glass"},
        {SoundSurface::Metal, "Metal"},     {SoundSurface::Flesh, "Flesh"},
        {SoundSurface::Dirt, "Dirt"},       {SoundSurface::Water, "Water"},
    };
};
template <>
struct EnumNames<SoundPlace> {
    static constexpr std::pair<SoundPlace, const char*> names[] = {
        {SoundPlace::Forest, "Forest"},
        {SoundPlace::City, "City"},
    };
};

// How to make one sound, as content gives it (content/sounds.json). Every
// number has a default, so a recipe names only what sets it apart. Times
// are seconds, frequencies Hz, levels 0-1 before the clip is scaled to
// `gain` at its peak.
struct SoundRecipe {
    std::string name;
    SoundKind kind = SoundKind::Click;
    uint32_t seed = 1;      // the noise; the same seed gives the same samples
    float length = 0.0f;    // 0: the kind's own length
    float gain = 0.8f;      // peak of the finished clip
    bool silenced = false;  // Gunshot: through a silencer

    // The tonal thump (gunshots, impacts, explosions, heartbeats).
    float bodyFreq = 110.0f;
    float bodyDecay = 0.05f;
    float bodyLevel = 0.8f;
    // The short bright noise burst.
    float crackLevel = 1.0f;
    float crackDecay = 0.006f;
    float crackTone = 2500.0f;  // high-pass corner
    // The noise that rings on (the shot's echo, an explosion's roll).
    float tailLevel = 0.35f;
    float tailDecay = 0.25f;
    float tailTone = 1200.0f;  // low-pass corner
    // A resonance (clicks, metal, glass, bells).
    float ringFreq = 2000.0f;
    float ringDecay = 0.01f;
    float ringLevel = 0.6f;

    int count = 1;  // Click: ticks
    float rate =
        18.0f;  // Rotor: blade passes a second; Click: ticks a second; Music: beats a minute
    SoundSurface surface = SoundSurface::Default;
    SoundPlace place = SoundPlace::Forest;
    std::vector<float> notes;  // Chime: note numbers (69 = A 440 Hz); Music: a chord root per bar
    float noteLength = 0.15f;  // Chime: seconds between notes

    static const FieldTable<SoundRecipe>& Fields();
    // The kind's length when the recipe gives none.
    float LengthOrDefault() const;
    // Loops: the end runs on into the start without a seam.
    bool Loops() const;
};

// The file of recipes.
struct SoundBook {
    std::vector<SoundRecipe> sounds;
    static const FieldTable<SoundBook>& Fields();
};

}  // namespace engine

#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/audio/SoundRecipe.h"
#include "engine/audio/SoundSynth.h"

namespace engine {

// The game's sounds by name: each made from its recipe the first time it
// is asked for, then kept. A made clip never moves or changes while the
// bank lives, so the mixer may hold on to it. Recipes are set once, before
// anything plays.
class SoundBank {
public:
    explicit SoundBank(int sampleRate = kSoundRate) : sampleRate_(sampleRate) {}

    // Reads a recipe file (content/sounds.json). A refusal (one line naming
    // the file and the field) leaves the bank as it was.
    bool LoadFile(const std::string& path, std::string& error);
    bool LoadText(const std::string& text, const std::string& name, std::string& error);
    // False (and nothing taken) when two recipes share a name.
    bool SetRecipes(std::vector<SoundRecipe> recipes, std::string& error);

    // The clip, made now if it was not yet; null for a name with no recipe.
    const ClipSamples* Get(std::string_view name);
    // Makes every clip not made yet, so play never waits for one.
    void MakeAll();

    const SoundRecipe* Recipe(std::string_view name) const;
    const std::vector<SoundRecipe>& recipes() const { return recipes_; }
    size_t madeCount() const;
    int sampleRate() const { return sampleRate_; }

private:
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    int sampleRate_;
    std::vector<SoundRecipe> recipes_;
    std::unordered_map<std::string, size_t, NameHash, std::equal_to<>> index_;
    std::vector<std::unique_ptr<const ClipSamples>> made_;  // by recipe; null until made
};

}  // namespace engine

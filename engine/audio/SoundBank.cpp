/*
 * Turns recipe files or text into a name-indexed bank of clips that are synthesized on demand.
 * Both loaders parse into a temporary book and hand its recipes to SetRecipes, which checks the
 * names and then replaces recipes, index and clip slots together. The index holds positions that
 * are valid in both vectors, so the three must change as one.
 */
#include "engine/audio/SoundBank.h"

#include "engine/content/SettingsFile.h"

namespace engine {

bool SoundBank::LoadFile(const std::string& path, std::string& error) {
    SoundBook book;
    if (!ReadSettingsFile(path, book, error)) return false;
    if (!SetRecipes(std::move(book.sounds), error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

bool SoundBank::LoadText(const std::string& text, const std::string& name, std::string& error) {
    SoundBook book;
    if (!ReadSettingsText(text, name, book, error)) return false;
    if (!SetRecipes(std::move(book.sounds), error)) {
        error = name + ": " + error;
        return false;
    }
    return true;
}

bool SoundBank::SetRecipes(std::vector<SoundRecipe> recipes, std::string& error) {
    // Built aside from index_, so a duplicate found halfway through leaves the present bank
    // usable.
    std::unordered_map<std::string, size_t, NameHash, std::equal_to<>> index;
    for (size_t i = 0; i < recipes.size(); ++i) {
        if (!index.emplace(recipes[i].name, i).second) {
            error = "sounds[" + std::to_string(i) + "].name: \"" + recipes[i].name +
                    "\" is given twice; each sound needs a name of its own";
            return false;
        }
    }
    recipes_ = std::move(recipes);
    index_ = std::move(index);
    // Clearing first destroys the old clips; resize alone would keep them in their slots under the
    // new recipes. Pointers given out by earlier Get calls end here.
    made_.clear();
    made_.resize(recipes_.size());
    return true;
}

const ClipSamples* SoundBank::Get(std::string_view name) {
    auto it = index_.find(name);
    if (it == index_.end()) return nullptr;
    std::unique_ptr<const ClipSamples>& slot = made_[it->second];
    if (!slot)
        slot =
            std::make_unique<const ClipSamples>(SynthesizeSound(recipes_[it->second], sampleRate_));
    return slot.get();
}

void SoundBank::MakeAll() {
    for (const SoundRecipe& r : recipes_) Get(r.name);
}

const SoundRecipe* SoundBank::Recipe(std::string_view name) const {
    auto it = index_.find(name);
    return it == index_.end() ? nullptr : &recipes_[it->second];
}

size_t SoundBank::madeCount() const {
    size_t n = 0;
    for (const auto& m : made_)
        if (m) ++n;
    return n;
}

}  // namespace engine

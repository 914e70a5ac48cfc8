#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/store/StoreValue.h"

namespace longshot {

// The keys the game keeps in its progress file, with the type and the range
// of values each may hold, so `save set` writes nothing the game would not.
class SaveKeys {
public:
    struct Gun {
        std::string name;
        int skins = 1;  // skin 0 (the plain one) and up
    };
    struct Rule {
        engine::StoreType type = engine::StoreType::Int;
        double low = 0;
        double high = 0;
    };

    explicit SaveKeys(std::vector<Gun> guns) : guns_(std::move(guns)) {}
    // The guns of the catalogue in the gun shop's scene under `contentDir`;
    // none, with `error`, when it cannot be read.
    static std::vector<Gun> ReadGuns(const std::string& contentDir, std::string& error);

    // The rule of `key`, or nothing for a key the game never keeps.
    std::optional<Rule> Find(const std::string& key) const;

private:
    std::vector<Gun> guns_;
};

}  // namespace longshot

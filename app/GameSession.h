#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/content/Registry.h"
#include "engine/core/World.h"
#include "engine/store/ProgressStore.h"

namespace longshot {

// The six scenes in build order, as files under the content folder.
std::vector<std::string> BuildList(const std::string& contentDir);

// One running game: a world with every type registered, the build list,
// the progress store and the platform facts.
class GameSession {
public:
    struct Options {
        std::string contentDir;
        uint32_t seed = 1;
        bool editor = false;
        std::string navCacheDir;  // empty: bakes stay in memory
        // Parsed scene files shared with other sessions (simulate's runs);
        // null: the world reads its files itself.
        engine::DocumentCache* documents = nullptr;
    };

    GameSession(const Options& options, std::unique_ptr<engine::ProgressStore> store);
    ~GameSession();

    engine::World& world() { return world_; }
    engine::TypeRegistry& registry() { return registry_; }
    engine::ProgressStore& store() { return *store_; }

private:
    engine::TypeRegistry registry_;
    engine::World world_;
    std::unique_ptr<engine::ProgressStore> store_;
};

}  // namespace longshot

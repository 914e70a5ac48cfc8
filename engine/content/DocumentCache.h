#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "engine/content/ContentJson.h"

namespace engine {

// Content files read and parsed once, then shared read-only by every world
// given the cache (simulate's runs, each on its own thread). A file is read
// the first time any world asks for it and never looked at again, refusal
// included: for batches over content that stays as it is while they run.
class DocumentCache {
public:
    // The parsed file, or null with the refusal ReadJsonFile gives.
    std::shared_ptr<const Json> Read(const std::string& path, std::string& error);
    // Files read from disk so far (each once).
    int filesRead() const;

private:
    struct Entry {
        std::shared_ptr<const Json> document;
        std::string error;
    };
    mutable std::mutex mutex_;
    std::unordered_map<std::string, Entry> files_;
};

}  // namespace engine

#include "engine/content/DocumentCache.h"

namespace engine {

std::shared_ptr<const Json> DocumentCache::Read(const std::string& path, std::string& error) {
    // Parsed under the lock: a file every run needs is parsed by the first
    // and waited for by the rest, not parsed by each.
    const std::lock_guard<std::mutex> lock(mutex_);
    auto [it, added] = files_.try_emplace(path);
    Entry& entry = it->second;
    if (added) {
        auto document = std::make_shared<Json>();
        if (ReadJsonFile(path, *document, entry.error)) entry.document = std::move(document);
    }
    if (!entry.document) error = entry.error;
    return entry.document;
}

int DocumentCache::filesRead() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return static_cast<int>(files_.size());
}

}  // namespace engine

#include "engine/store/StoreBackend.h"

namespace engine {

bool MemoryStoreBackend::LoadAll(std::vector<StoreEntry>& entries, std::string&) {
    for (const auto& [key, value] : data) entries.push_back({key, value});
    return true;
}

bool MemoryStoreBackend::Commit(std::span<const StoreChange> changes, std::string& error) {
    if (failCommits) {
        error = "The memory store was told to fail.";
        return false;
    }
    for (const auto& change : changes) {
        auto it = data.find(change.key);
        if (it == data.end())
            data.emplace(std::string(change.key), change.value);
        else
            it->second = change.value;
    }
    ++commitCount;
    return true;
}

bool MemoryStoreBackend::Clear(std::string& error) {
    if (failCommits) {
        error = "The memory store was told to fail.";
        return false;
    }
    data.clear();
    ++commitCount;
    return true;
}

}  // namespace engine

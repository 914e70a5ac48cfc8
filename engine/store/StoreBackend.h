#pragma once

#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/store/StoreValue.h"

namespace engine {

struct StoreEntry {
    std::string key;
    StoreValue value;
};

// One changed key in a commit. `key` points at storage the caller keeps alive
// for the duration of the call (the progress store's own map keys).
struct StoreChange {
    std::string_view key;
    StoreValue value;
};

// Where the progress store keeps its values between runs. Everything is read
// once when the store opens; afterwards the backend only receives batches of
// changes. Failures come back as false plus one sentence in `error`; nothing
// throws.
class StoreBackend {
public:
    virtual ~StoreBackend() = default;

    // Appends every stored key/value to `entries`.
    virtual bool LoadAll(std::vector<StoreEntry>& entries, std::string& error) = 0;
    // Writes all `changes` in one transaction: afterwards either all of them
    // are stored or none is.
    virtual bool Commit(std::span<const StoreChange> changes, std::string& error) = 0;
    // Removes every key, in one transaction.
    virtual bool Clear(std::string& error) = 0;
};

// Keeps the "file" in memory, for tests. `failCommits` makes Commit and Clear
// fail, to exercise the store's retry path.
class MemoryStoreBackend final : public StoreBackend {
public:
    bool LoadAll(std::vector<StoreEntry>& entries, std::string& error) override;
    bool Commit(std::span<const StoreChange> changes, std::string& error) override;
    bool Clear(std::string& error) override;

    std::map<std::string, StoreValue, std::less<>> data;
    bool failCommits = false;
    int commitCount = 0;  // successful transactions (commits and clears)
};

}  // namespace engine

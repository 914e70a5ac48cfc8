#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/store/StoreBackend.h"
#include "engine/store/StoreValue.h"

namespace engine {

class Log;

// The game's persistent key/value store. Every value is read into memory when
// the store opens, so reads never touch the file; writes change the memory
// copy at once and are written out by Commit, which the engine calls at the
// end of every frame and at exit. A key read with the wrong type reads as
// missing.
class ProgressStore {
public:
    ProgressStore(std::unique_ptr<StoreBackend> backend, Log& log);
    // Commits what is still pending.
    ~ProgressStore();
    ProgressStore(const ProgressStore&) = delete;
    ProgressStore& operator=(const ProgressStore&) = delete;

    // A store on the progress file at `path` (see SqliteStoreBackend::Open).
    // nullptr, with one sentence in `error`, when no usable file can be had.
    static std::unique_ptr<ProgressStore> OpenFile(const std::string& path, Log& log,
                                                   std::string& error);

    // What game code uses.
    int GetInt(std::string_view key, int defaultValue = 0) const;
    void SetInt(std::string_view key, int value);
    float GetFloat(std::string_view key, float defaultValue) const;
    void SetFloat(std::string_view key, float value);

    // Writes every key changed since the last successful commit, in one
    // transaction. Does nothing when nothing changed. When the write fails the
    // changes stay pending for the next call; the failure is logged once.
    void Commit();
    bool HasPendingChanges() const { return !dirty_.empty(); }

    // For the command line and tests, not for game code.
    std::optional<StoreValue> Find(std::string_view key) const;
    std::vector<StoreEntry> Entries() const;  // sorted by key
    // Removes every key, in memory and (at once, in one transaction) in the
    // backend. False, with nothing changed, when the backend refuses.
    bool Reset();

private:
    struct Slot {
        StoreValue value;
        bool dirty = false;
    };
    // Lets a std::string_view find a std::string key without building one.
    struct KeyHash {
        using is_transparent = void;
        size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
    };
    using Map = std::unordered_map<std::string, Slot, KeyHash, std::equal_to<>>;

    void Set(std::string_view key, StoreValue value);

    std::unique_ptr<StoreBackend> backend_;
    Log& log_;
    Map values_;
    // Map nodes keep their address when the map grows, so these stay valid
    // until the key is erased (only Reset erases).
    std::vector<Map::value_type*> dirty_;
    std::vector<StoreChange> changes_;  // reused by every Commit
    bool commitFailing_ = false;
};

}  // namespace engine

#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/store/RecordFile.h"
#include "engine/store/StoreBackend.h"
#include "engine/store/StoreValue.h"

namespace engine {

class Log;

// The game's persistent key/value store. Every value is read into memory when
// the store opens, so reads never touch the file; writes change the memory
// copy at once and are written out by Commit, which the engine calls at the
// end of every frame and at exit. A key read with the wrong type reads as
// missing, and the first such read of a key says so in the log.
//
// Records (the analytics lines) ride with the values: a record added during a
// frame is committed in the frame's transaction and appended to the record
// file only after that commit. So the file holds a record exactly when the
// store holds the values written beside it; one committed but not appended
// when the process died is appended when the record file is next set.
class ProgressStore {
public:
    ProgressStore(std::unique_ptr<StoreBackend> backend, Log& log);
    // Commits what is still pending.
    ~ProgressStore();
    ProgressStore(const ProgressStore&) = delete;
    ProgressStore& operator=(const ProgressStore&) = delete;

    // A store on the progress file at `path`, for the game (see
    // SqliteStoreBackend::Open). nullptr, with one sentence in `error`, when
    // no usable file can be had.
    static std::unique_ptr<ProgressStore> OpenFile(const std::string& path, Log& log,
                                                   std::string& error);
    // A store that only looks at the file (see SqliteStoreBackend::OpenToRead):
    // it never creates, moves or changes a file. `missing` is set when there
    // is no file (and then nullptr comes back).
    static std::unique_ptr<ProgressStore> OpenFileToRead(const std::string& path, Log& log,
                                                         std::string& error, bool& missing);

    // What game code uses.
    int GetInt(std::string_view key, int defaultValue = 0) const;
    void SetInt(std::string_view key, int value);
    float GetFloat(std::string_view key, float defaultValue) const;
    void SetFloat(std::string_view key, float value);

    // Writes every key changed since the last successful commit, and the new
    // records, in one transaction, then appends the records to the record
    // file. Does nothing when nothing changed. When the write fails the
    // changes stay pending for the next call; the failure is logged once.
    void Commit();
    bool HasPendingChanges() const {
        return !dirty_.empty() || !newRecords_.empty() || !aside_.empty();
    }
    // Commits, then moves the journal into the file (at a mission's end and
    // a scene change), so the journal stays small and a disk short of room
    // fails here, told, rather than somewhere in the middle of play. False
    // when something is not saved.
    bool Checkpoint();
    // What is not saved yet, for a message: "UnlockedLevels 4, CurrentCash
    // 1270 and 2 analytics lines" (empty when everything is).
    std::string Unsaved() const;
    // Why the last commit or checkpoint failed (empty after one that worked).
    const std::string& saveError() const { return saveError_; }

    // Appends records to `path` from now on (empty: no record file; records
    // are then refused). Records committed earlier but missing from the file
    // are appended now. False, with `error`, when the file cannot be opened.
    bool SetRecordFile(const std::string& path, std::string& error,
                       std::uint64_t capBytes = RecordFile::kDefaultCapBytes);
    bool HasRecordFile() const { return recordFile_ != nullptr; }
    // Adds a record to this frame's commit. `jsonObject` is the text of one
    // JSON object on one line; the store adds its number as a last member
    // "seq". Returns the number, or 0 (nothing added) without a record file
    // or when the text does not end the object.
    std::uint64_t AddRecord(std::string_view jsonObject);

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
        mutable bool wrongTypeReported = false;
        mutable bool asided = false;  // what the file held under the key is kept aside
    };
    // Lets a std::string_view find a std::string key without building one.
    struct KeyHash {
        using is_transparent = void;
        size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
    };
    using Map = std::unordered_map<std::string, Slot, KeyHash, std::equal_to<>>;

    void Set(std::string_view key, StoreValue value);
    void MarkDirty(Map::value_type& entry);
    // Told once per key; the value is kept aside before anything replaces it.
    void ReportWrongType(const Map::value_type& entry, StoreType wanted, bool readsAsNumber) const;
    static std::string Described(const StoreValue& value);
    // Tells the backend what is not saved, for the next start to say.
    void LeaveLostNote() const;
    bool Transact(const StoreBatch& batch);
    void Deliver();

    std::unique_ptr<StoreBackend> backend_;
    Log& log_;
    Map values_;
    // Map nodes keep their address when the map grows, so these stay valid
    // until the key is erased (only Reset erases).
    std::vector<Map::value_type*> dirty_;
    std::vector<StoreChange> changes_;  // reused by every Commit
    // Values the game could not read as stored, for the next commit; a read
    // (const) may find one.
    mutable std::vector<StoreAside> aside_;
    bool commitFailing_ = false;
    bool checkpointFailing_ = false;
    std::string saveError_;

    std::unique_ptr<RecordFile> recordFile_;
    std::vector<StoreRecord> newRecords_;   // added since the last commit
    std::vector<StoreRecord> undelivered_;  // committed, not yet in the record file
    std::uint64_t lastSeq_ = 0;             // the highest number given out
    std::uint64_t deliveredThrough_ = 0;    // records up to here are in the file
    std::uint64_t droppedThrough_ = 0;      // and up to here the backend was told so
    bool deliveryFailing_ = false;
};

}  // namespace engine

#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/store/RecordFile.h"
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

// What one commit writes, all in one transaction.
struct StoreBatch {
    std::span<const StoreChange> changes;
    std::span<const StoreRecord> records;  // new records, in seq order
    // Records up to this seq are in the record file: the backend may drop them.
    std::uint64_t deliveredThrough = 0;
};

// Records the backend holds: those committed but not yet known to be in the
// record file, and the highest seq it ever committed.
struct StoredRecords {
    std::vector<StoreRecord> pending;
    std::uint64_t lastSeq = 0;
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
    virtual bool LoadRecords(StoredRecords& records, std::string& error) = 0;
    // Writes the whole batch in one transaction: afterwards either all of it
    // is stored or none is.
    virtual bool Commit(const StoreBatch& batch, std::string& error) = 0;
    // Removes every key, in one transaction.
    virtual bool Clear(std::string& error) = 0;
    // Moves what the backend journals into its file (nothing to do for most).
    virtual bool Checkpoint(std::string& /*error*/) { return true; }
    // What the last run could not save, left by LeaveLostNote (empty: nothing).
    virtual std::string TakeLostNote() { return {}; }
    // Kept where the next run finds it, without needing more disk.
    virtual void LeaveLostNote(std::string_view /*note*/) {}
    // False for a look at the file: nothing is ever written.
    virtual bool CanWrite() const { return true; }
};

// Keeps the "file" in memory, for tests. `failCommits` makes Commit and Clear
// fail, to exercise the store's retry path.
class MemoryStoreBackend final : public StoreBackend {
public:
    bool LoadAll(std::vector<StoreEntry>& entries, std::string& error) override;
    bool LoadRecords(StoredRecords& records, std::string& error) override;
    bool Commit(const StoreBatch& batch, std::string& error) override;
    bool Clear(std::string& error) override;
    std::string TakeLostNote() override { return std::exchange(lostNote, {}); }
    void LeaveLostNote(std::string_view note) override { lostNote = note; }

    std::map<std::string, StoreValue, std::less<>> data;
    std::string lostNote;
    std::map<std::uint64_t, std::string> records;  // committed, not yet dropped
    std::uint64_t lastSeq = 0;
    bool failCommits = false;
    int commitCount = 0;  // successful transactions (commits and clears)
};

}  // namespace engine

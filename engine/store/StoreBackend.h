#pragma once

#include <cstdint>
#include <map>
#include <optional>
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

// A stored row that is not one of the game's values as it stands: text, a
// blob, a whole number in a float row, a number outside 32 bits. `stored`
// says what it holds ("text \"3\"", "float 3 in an int row"); `readAs` is the
// value the game reads for it, when it can be read as one.
struct OddEntry {
    std::string key;
    std::string stored;
    std::optional<StoreValue> readAs;
};

// A value the game could not use as stored, kept aside (never overwritten)
// before anything else is written under its key.
struct StoreAside {
    std::string key;
    std::string stored;  // as OddEntry::stored, or "float 2.5" for a value of the other type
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
    std::span<const StoreAside> aside;     // written before the changes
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

    // Appends every stored key/value to `entries`; rows that are not one of
    // the game's values as they stand go to `odd` (those that read as one
    // are in `entries` too).
    virtual bool LoadAll(std::vector<StoreEntry>& entries, std::vector<OddEntry>& odd,
                         std::string& error) = 0;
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
    bool LoadAll(std::vector<StoreEntry>& entries, std::vector<OddEntry>& odd,
                 std::string& error) override;
    bool LoadRecords(StoredRecords& records, std::string& error) override;
    bool Commit(const StoreBatch& batch, std::string& error) override;
    bool Clear(std::string& error) override;
    std::string TakeLostNote() override { return std::exchange(lostNote, {}); }
    void LeaveLostNote(std::string_view note) override { lostNote = note; }

    std::map<std::string, StoreValue, std::less<>> data;
    std::string lostNote;
    std::vector<OddEntry> odd;                                 // what LoadAll reports
    std::map<std::pair<std::string, std::string>, int> aside;  // key, stored: times written
    std::map<std::uint64_t, std::string> records;              // committed, not yet dropped
    std::uint64_t lastSeq = 0;
    bool failCommits = false;
    int commitCount = 0;  // successful transactions (commits and clears)
};

}  // namespace engine

/*
 * Stands in for the progress file with in-memory maps that tests can fill and inspect. Commit and
 * Clear test failCommits before touching anything, so a refused call leaves the state whole. The
 * loads append copies of that state and always succeed.
 */
#include "engine/store/StoreBackend.h"

namespace engine {

bool MemoryStoreBackend::LoadAll(std::vector<StoreEntry>& entries, std::vector<OddEntry>& found,
                                 std::string&) {
    for (const auto& [key, value] : data) entries.push_back({key, value});
    for (const OddEntry& entry : odd) {
        found.push_back(entry);
        if (entry.readAs) entries.push_back({entry.key, *entry.readAs});
    }
    return true;
}

bool MemoryStoreBackend::LoadRecords(StoredRecords& stored, std::string&) {
    for (const auto& [seq, line] : records) stored.pending.push_back({seq, line});
    stored.lastSeq = lastSeq;
    return true;
}

bool MemoryStoreBackend::Commit(const StoreBatch& batch, std::string& error) {
    if (failCommits) {
        error = "The memory store was told to fail.";
        return false;
    }
    for (const auto& kept : batch.aside) ++aside[{std::string(kept.key), kept.stored}];
    for (const auto& change : batch.changes) {
        // The map's transparent comparator lets the string_view search directly; a std::string is
        // built only for a new key.
        auto it = data.find(change.key);
        if (it == data.end())
            data.emplace(std::string(change.key), change.value);
        else
            it->second = change.value;
    }
    for (const auto& record : batch.records) {
        records[record.seq] = record.line;
        if (record.seq > lastSeq) lastSeq = record.seq;
    }
    // Runs after the inserts, so a batch can drop its own records: with 3, 4, 5 held and
    // deliveredThrough 4, only 5 stays. lastSeq is unaffected.
    records.erase(records.begin(), records.upper_bound(batch.deliveredThrough));
    ++commitCount;
    return true;
}

bool MemoryStoreBackend::Clear(std::string& error) {
    if (failCommits) {
        error = "The memory store was told to fail.";
        return false;
    }
    // Records, lastSeq and the aside counts survive a clear.
    data.clear();
    ++commitCount;
    return true;
}

}  // namespace engine

#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/store/StoreLock.h"

namespace engine {

// What a progress file's journal (SQLite's "-wal" file) holds, read the way
// SQLite replays it: the header, then frames while each one's salts and
// running checksum hold. SQLite stops at the first frame that fails and
// replays the commits before it in silence; the game looks first, so that a
// journal damaged in its middle, or cut short, is told rather than quietly
// replayed as far as it reads.
struct JournalScan {
    bool headerValid = false;
    std::uint32_t salt1 = 0;
    std::uint32_t salt2 = 0;
    std::uint32_t validFrames = 0;      // frames from the start that read whole
    std::uint32_t committedFrames = 0;  // of those, up to the last commit
    // A whole frame after the valid ones that carries the journal's own
    // salts: it was written with them and no longer reads (1-based; 0: none).
    std::uint32_t brokenFrame = 0;
    std::uint64_t bytes = 0;
};

// Reads the journal at `path` (a missing one reads as empty).
JournalScan ScanJournal(const std::string& path);

// Why the journal at `path` cannot be replayed whole, in a few words; empty
// when it can. `mark` is how far the last game committed it (see
// StoreLock::JournalMark): a journal that ends before that was cut.
std::string JournalDamage(const std::string& path,
                          const std::optional<StoreLock::JournalMark>& mark);

// The journal's salts from its header, when it has a valid one.
std::optional<std::pair<std::uint32_t, std::uint32_t>> JournalSalts(const std::string& path);

}  // namespace engine

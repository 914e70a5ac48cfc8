#pragma once

#include <memory>
#include <string>

#include "engine/store/StoreBackend.h"

namespace engine {

class Log;
class StoreLock;

// The progress file: SQLite in WAL mode. Each Commit is one transaction, so a
// crash keeps every committed frame and no part of an uncommitted one.
//
// The journal (the "-wal" file) is only replayed when it belongs to the file
// beside it. The file holds a journal token that changes at every checkpoint
// (at open, at close, and when the journal grows long); every journal starts
// by writing its token, and before a checkpoint it is sealed. A journal is
// replayed when it continues the file's own token (or is the sealed journal
// whose checkpoint was cut short); a journal copied from another copy of the
// save, an older journal of this file, or a damaged one is moved aside and
// the file is used as it was last checkpointed.
class SqliteStoreBackend final : public StoreBackend {
public:
    // Opens the file at `path` for the game, creating missing folders and the
    // file itself, and holds the save's lock (see StoreLock) while it lives.
    // A file that is not a readable progress file (too short, not SQLite,
    // damaged, a table of another shape) is renamed to
    // `<path>.corrupt-<unix time>`, one error line naming both paths goes to
    // `log`, and a fresh file takes its place. Returns nullptr with one
    // sentence in `error` when no usable file can be had: another longshot
    // holds it, it or its folder is read-only, another program locks it, the
    // folder cannot be created, the path is a folder, ...
    static std::unique_ptr<SqliteStoreBackend> Open(const std::string& path, Log& log,
                                                    std::string& error);
    // Looks at the file without creating, moving or changing anything beside
    // it: it reads a copy. `missing` is set when there is no file; a damaged
    // file is refused (the game moves it aside when it next opens it); a
    // journal that does not belong to the file is left out with one line.
    // Commit and Clear fail.
    static std::unique_ptr<SqliteStoreBackend> OpenToRead(const std::string& path, Log& log,
                                                          std::string& error, bool& missing);

    // Seals and checkpoints the journal, so a closed file stands alone.
    ~SqliteStoreBackend() override;
    SqliteStoreBackend(const SqliteStoreBackend&) = delete;
    SqliteStoreBackend& operator=(const SqliteStoreBackend&) = delete;

    bool LoadAll(std::vector<StoreEntry>& entries, std::vector<OddEntry>& odd,
                 std::string& error) override;
    bool LoadRecords(StoredRecords& records, std::string& error) override;
    bool Commit(const StoreBatch& batch, std::string& error) override;
    bool Clear(std::string& error) override;
    // Moves the journal into the file and starts a new one, so the journal
    // stays small and a disk short of room fails here, where it is told.
    bool Checkpoint(std::string& error) override;
    std::string TakeLostNote() override;
    void LeaveLostNote(std::string_view note) override;
    bool CanWrite() const override;

    const std::string& Path() const { return path_; }

    struct Impl;

private:
    SqliteStoreBackend(std::string path, std::unique_ptr<Impl> impl);

    std::string path_;  // the file the messages name (not the copy a look reads)
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine

#pragma once

#include <memory>
#include <string>

#include "engine/store/StoreBackend.h"

namespace engine {

class Log;

// The progress file: one SQLite table in WAL mode. Each Commit is one
// transaction, so a crash keeps every committed frame and no part of an
// uncommitted one.
class SqliteStoreBackend final : public StoreBackend {
public:
    // Opens the file at `path`, creating missing folders and the file itself.
    // A file that is not a readable progress file (not SQLite, corrupt, or a
    // table of another shape) is renamed to `<path>.corrupt-<unix time>`, one
    // error line naming both paths goes to `log`, and a fresh file takes its
    // place. Returns nullptr with one sentence in `error` when no usable file
    // can be had (folder cannot be created, path is a folder, ...).
    static std::unique_ptr<SqliteStoreBackend> Open(const std::string& path, Log& log,
                                                    std::string& error);

    ~SqliteStoreBackend() override;
    SqliteStoreBackend(const SqliteStoreBackend&) = delete;
    SqliteStoreBackend& operator=(const SqliteStoreBackend&) = delete;

    bool LoadAll(std::vector<StoreEntry>& entries, std::string& error) override;
    bool Commit(std::span<const StoreChange> changes, std::string& error) override;
    bool Clear(std::string& error) override;

    const std::string& Path() const { return path_; }

    struct Impl;

private:
    SqliteStoreBackend(std::string path, std::unique_ptr<Impl> impl);

    std::string path_;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine

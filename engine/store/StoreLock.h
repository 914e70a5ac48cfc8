#pragma once

#include <memory>
#include <string>

namespace engine {

// One progress file, one process: an advisory lock on "<save>.lock", held
// while the object lives. The kernel drops it when the process ends, also
// when it is killed, so a crashed game never leaves its save locked. The lock
// file keeps the holder's pid, for the message a second process prints.
class StoreLock {
public:
    enum class Kind {
        Create,     // to write: creates the lock file when it is missing, alone
        IfPresent,  // to look: shared with other looks; never creates or writes a
                    // file (without a lock file nobody holds it)
    };

    // The lock, or nullptr with one sentence in `error` (a holder's pid when
    // another process has it; `inUse` then says so).
    static std::unique_ptr<StoreLock> Acquire(const std::string& savePath, Kind kind,
                                              std::string& error, bool* inUse = nullptr);
    ~StoreLock();
    StoreLock(const StoreLock&) = delete;
    StoreLock& operator=(const StoreLock&) = delete;

    static std::string LockPath(const std::string& savePath) { return savePath + ".lock"; }

private:
    explicit StoreLock(int fd) : fd_(fd) {}
    int fd_;  // -1: no lock file was there to hold
};

}  // namespace engine

#pragma once

#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// One progress file, one process, whatever path reaches it: an advisory lock
// on the file itself (its device and inode), so a symlink, a hard link or
// "dir/../file" finds it held, and one on "<save>.lock" beside the file as
// its real path names it, which also covers a save that does not exist yet
// and the moment a damaged file is moved aside. Both are held while the
// object lives. The kernel drops them when the process ends, also when it is
// killed, so a crashed game never leaves its save locked. The lock file keeps
// the holder's pid, for the message a second process prints.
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

    // Locks the file now at the save's path when it is not the one already
    // held (the game created it, or put a fresh one in place of a damaged
    // one). False with `error` when another process holds it.
    bool HoldFile(std::string& error);

    // The lock file also keeps two small notes the save cannot keep for
    // itself, in room taken when the lock is (so writing them never needs
    // more disk): how far the journal was committed, and what the last run
    // could not save.
    struct JournalMark {
        std::uint32_t salt1 = 0;  // the journal's own two salts, from its header
        std::uint32_t salt2 = 0;
        std::uint32_t frames = 0;  // frames in it after its last commit
    };
    // The mark the last holder left, when there is one.
    const std::optional<JournalMark>& journalMark() const { return mark_; }
    void SetJournalMark(const JournalMark& mark);
    // What the last holder could not save, in its words (empty: nothing); a
    // game's lock takes it, so it is told once.
    const std::string& lostNote() const { return lostNote_; }
    void LeaveLostNote(std::string_view note);

    // The lock file of a save: beside the file its real path names.
    static std::string LockPath(const std::string& savePath);
    // The save's path with symlinks, "." and ".." resolved as far as it
    // exists; the path itself when nothing resolves.
    static std::string RealPath(const std::string& savePath);

private:
    StoreLock(int fd, Kind kind, std::string savePath)
        : fd_(fd), kind_(kind), savePath_(std::move(savePath)) {}

    int fd_;           // the lock file; -1: no lock file was there to hold
    int fileFd_ = -1;  // the save file itself, once it exists
    dev_t fileDev_ = 0;
    ino_t fileIno_ = 0;
    Kind kind_;
    std::string savePath_;
    std::optional<JournalMark> mark_;
    std::string lostNote_;
};

}  // namespace engine

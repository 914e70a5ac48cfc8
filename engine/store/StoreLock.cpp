#include "engine/store/StoreLock.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include <fmt/format.h>

namespace engine {

namespace fs = std::filesystem;

namespace {

// The pid the holder wrote, or 0 while it has not written it yet.
long HolderPid(int fd) {
    char text[32] = {};
    ssize_t n = pread(fd, text, sizeof text - 1, 0);
    if (n <= 0) return 0;
    long pid = 0;
    auto [end, ec] = std::from_chars(text, text + n, pid);
    return ec == std::errc() && pid > 0 ? pid : 0;
}

// A pid left in a lock file may be of a game long gone.
long Living(long pid) {
    if (pid != 0 && kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) return 0;
    return pid;
}

std::string InUseBy(long pid) {
    if (pid == 0) return "This progress file is in use by another longshot.";
    return fmt::format("This progress file is in use by another longshot (pid {}).", pid);
}

std::string InUse(int fd) {
    // A game writes its pid right after taking the lock; give it a moment.
    long pid = HolderPid(fd);
    for (int i = 0; i < 20 && pid == 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        pid = HolderPid(fd);
    }
    // A look writes none.
    return InUseBy(Living(pid));
}

// Who holds a lock on the file itself: the kernel's table of locks names the
// process by the file's device and inode, whichever path it took to it.
long FileHolderPid(const struct stat& info) {
    std::ifstream locks("/proc/locks");
    std::string line;
    const std::string exact =
        fmt::format("{:02x}:{:02x}:{}", major(info.st_dev), minor(info.st_dev), info.st_ino);
    const std::string inode = fmt::format(":{}", info.st_ino);
    long anyDevice = 0;
    while (std::getline(locks, line)) {
        // "1: FLOCK  ADVISORY  WRITE 1234 fd:01:5678 0 EOF"; waiters carry "->".
        if (line.find("FLOCK") == std::string::npos || line.find("->") != std::string::npos)
            continue;
        char kind[16] = {}, mode[16] = {}, access[16] = {}, id[64] = {};
        long pid = 0;
        int number = 0;
        if (std::sscanf(line.c_str(), "%d: %15s %15s %15s %ld %63s", &number, kind, mode, access,
                        &pid, id) != 6)
            continue;
        const std::string_view device(id);
        if (device == exact) return Living(pid);
        // A layered file system may show the file under another device.
        if (device.ends_with(inode) && anyDevice == 0) anyDevice = pid;
    }
    return Living(anyDevice);
}

// The lock file: the holder's pid as a line at 0, the journal mark at 32,
// the lost note (up to a NUL) at 64; kLockFileBytes in all.
constexpr off_t kMarkAt = 32;
constexpr off_t kNoteAt = 64;
constexpr size_t kLockFileBytes = 4096;
constexpr std::uint32_t kMarkMagic = 0x4c534a4d;  // "LSJM"

void PutWord(char* at, std::uint32_t value) {
    std::memcpy(at, &value, sizeof value);
}

std::uint32_t GetWord(const char* at) {
    std::uint32_t value = 0;
    std::memcpy(&value, at, sizeof value);
    return value;
}

}  // namespace

std::string StoreLock::RealPath(const std::string& savePath) {
    std::error_code ec;
    fs::path real = fs::weakly_canonical(fs::path(savePath), ec);
    return ec || real.empty() ? savePath : real.string();
}

std::string StoreLock::LockPath(const std::string& savePath) {
    return RealPath(savePath) + ".lock";
}

std::unique_ptr<StoreLock> StoreLock::Acquire(const std::string& savePath, Kind kind,
                                              std::string& error, bool* inUse) {
    if (inUse) *inUse = false;
    const std::string path = LockPath(savePath);
    const bool create = kind == Kind::Create;
    // Close-on-exec: a child the game starts must not inherit the lock.
    // A look only reads the lock file: it leaves no trace, not even its pid.
    int fd = create ? open(path.c_str(), O_RDWR | O_CLOEXEC | O_CREAT, 0644)
                    : open(path.c_str(), O_RDONLY | O_CLOEXEC);
    std::unique_ptr<StoreLock> lock;
    if (fd < 0) {
        if (create || (errno != ENOENT && errno != ENOTDIR)) {
            error = fmt::format(
                "The lock file {} beside the progress file cannot be {}: {}; make its folder "
                "writable or pass another --save path.",
                path, create ? "created" : "opened", std::strerror(errno));
            return nullptr;
        }
        lock.reset(new StoreLock(-1, kind, savePath));
    } else {
        // flock, not fcntl: its lock belongs to this open file, so a second
        // store in the same process is refused too, and closing another
        // descriptor of the file (SQLite's, ours) cannot drop it.
        // Looks may share the file with each other, never with a game.
        if (flock(fd, (create ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) {
            int why = errno;
            if (why == EWOULDBLOCK) {
                if (inUse) *inUse = true;
                error = InUse(fd);
            } else {
                error =
                    fmt::format("The lock file {} cannot be locked: {}.", path, std::strerror(why));
            }
            close(fd);
            return nullptr;
        }
        lock.reset(new StoreLock(fd, kind, savePath));
    }
    if (!lock->HoldFile(error)) {
        if (inUse) *inUse = true;
        return nullptr;
    }
    if (fd >= 0) {
        std::string bytes(kLockFileBytes, '\0');
        const ssize_t n = pread(fd, bytes.data(), bytes.size(), 0);
        if (n >= kNoteAt && GetWord(&bytes[kMarkAt]) == kMarkMagic)
            lock->mark_ = JournalMark{GetWord(&bytes[kMarkAt + 4]), GetWord(&bytes[kMarkAt + 8]),
                                      GetWord(&bytes[kMarkAt + 12])};
        if (n > kNoteAt)
            lock->lostNote_ =
                std::string(bytes.c_str() + kNoteAt,
                            strnlen(bytes.c_str() + kNoteAt, static_cast<size_t>(n) - kNoteAt));
        if (create) {
            // The room for the notes is taken now, while there is some.
            (void)posix_fallocate(fd, 0, static_cast<off_t>(kLockFileBytes));
            // Without the pid the lock still holds; only a second process's
            // message lacks it. The note has been taken: it is told once.
            const std::string pid = fmt::format("{}\n", static_cast<long>(getpid()));
            std::fill(bytes.begin(), bytes.begin() + kMarkAt, '\0');
            std::fill(bytes.begin() + kNoteAt, bytes.end(), '\0');
            std::copy(pid.begin(), pid.end(), bytes.begin());
            bool wrote =
                pwrite(fd, bytes.data(), bytes.size(), 0) == static_cast<ssize_t>(bytes.size());
            (void)wrote;
        }
    }
    return lock;
}

bool StoreLock::HoldFile(std::string& error) {
    struct stat info {};
    // No file yet: the lock file beside it is all there is to hold.
    if (stat(savePath_.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return true;
    if (fileFd_ >= 0 && info.st_dev == fileDev_ && info.st_ino == fileIno_) return true;
    // Read-only is enough for flock, and a read-only save is still looked at.
    int fd = open(savePath_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return true;  // the opening that follows tells why
    const bool exclusive = kind_ == Kind::Create;
    if (flock(fd, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) {
        const int why = errno;
        close(fd);
        if (why != EWOULDBLOCK) return true;  // a file system without locks: the lock file holds
        error = InUseBy(FileHolderPid(info));
        return false;
    }
    // The file held before (moved aside as damaged) is let go only now,
    // with its successor held.
    if (fileFd_ >= 0) close(fileFd_);
    fileFd_ = fd;
    fileDev_ = info.st_dev;
    fileIno_ = info.st_ino;
    return true;
}

void StoreLock::SetJournalMark(const JournalMark& mark) {
    if (fd_ < 0 || kind_ != Kind::Create) return;
    char bytes[16];
    PutWord(bytes, kMarkMagic);
    PutWord(bytes + 4, mark.salt1);
    PutWord(bytes + 8, mark.salt2);
    PutWord(bytes + 12, mark.frames);
    // One write in room the file already has; a lost mark only means a
    // journal checked by its checksums alone.
    (void)pwrite(fd_, bytes, sizeof bytes, kMarkAt);
}

void StoreLock::LeaveLostNote(std::string_view note) {
    if (fd_ < 0 || kind_ != Kind::Create) return;
    std::string bytes(kLockFileBytes - kNoteAt, '\0');
    const size_t length = std::min(note.size(), bytes.size() - 1);
    std::copy(note.begin(), note.begin() + static_cast<std::ptrdiff_t>(length), bytes.begin());
    (void)pwrite(fd_, bytes.data(), bytes.size(), kNoteAt);
}

StoreLock::~StoreLock() {
    // The lock file stays: removing it would let two processes lock two
    // different files of the same name. SQLite has closed the save by now
    // (its owner goes first), so closing our descriptor of it drops none of
    // SQLite's own locks.
    if (fileFd_ >= 0) close(fileFd_);
    if (fd_ >= 0) close(fd_);
}

}  // namespace engine

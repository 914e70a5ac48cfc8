#include "engine/store/StoreLock.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstring>
#include <thread>

#include <fmt/format.h>

namespace engine {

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

std::string InUse(int fd) {
    // A game writes its pid right after taking the lock; give it a moment.
    long pid = HolderPid(fd);
    for (int i = 0; i < 20 && pid == 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        pid = HolderPid(fd);
    }
    // A look writes none: the pid left there may be of a game long gone.
    if (pid != 0 && kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) pid = 0;
    if (pid == 0) return "This progress file is in use by another longshot.";
    return fmt::format("This progress file is in use by another longshot (pid {}).", pid);
}

}  // namespace

std::unique_ptr<StoreLock> StoreLock::Acquire(const std::string& savePath, Kind kind,
                                              std::string& error, bool* inUse) {
    if (inUse) *inUse = false;
    const std::string path = LockPath(savePath);
    const bool create = kind == Kind::Create;
    // Close-on-exec: a child the game starts must not inherit the lock.
    // A look only reads the lock file: it leaves no trace, not even its pid.
    int fd = create ? open(path.c_str(), O_RDWR | O_CLOEXEC | O_CREAT, 0644)
                    : open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (!create && (errno == ENOENT || errno == ENOTDIR))
            return std::unique_ptr<StoreLock>(new StoreLock(-1));
        error = fmt::format(
            "The lock file {} beside the progress file cannot be {}: {}; make its folder writable "
            "or pass another --save path.",
            path, create ? "created" : "opened", std::strerror(errno));
        return nullptr;
    }
    // flock, not fcntl: its lock belongs to this open file, so a second store
    // in the same process is refused too, and closing another descriptor of
    // the file cannot drop it.
    // Looks may share the file with each other, never with a game.
    if (flock(fd, (create ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) {
        int why = errno;
        if (why == EWOULDBLOCK) {
            if (inUse) *inUse = true;
            error = InUse(fd);
        } else {
            error = fmt::format("The lock file {} cannot be locked: {}.", path, std::strerror(why));
        }
        close(fd);
        return nullptr;
    }
    if (create) {
        // Without the pid the lock still holds; only a second process's
        // message lacks it.
        const std::string pid = fmt::format("{}\n", static_cast<long>(getpid()));
        bool wrote = ftruncate(fd, 0) == 0 &&
                     pwrite(fd, pid.data(), pid.size(), 0) == static_cast<ssize_t>(pid.size());
        (void)wrote;
    }
    return std::unique_ptr<StoreLock>(new StoreLock(fd));
}

StoreLock::~StoreLock() {
    // The lock file stays: removing it would let two processes lock two
    // different files of the same name.
    if (fd_ >= 0) close(fd_);
}

}  // namespace engine

/*
 * Takes the smaller of two bounds: the disk's free blocks open to unprivileged processes, and the
 * process's file-size limit less the file's present size. A failed statvfs or getrlimit sets no
 * bound.
 */
#include "engine/store/StoreRoom.h"

#include <sys/resource.h>
#include <sys/statvfs.h>

#include <algorithm>
#include <filesystem>
#include <limits>
#include <system_error>

namespace engine {

std::uint64_t RoomToSave(const std::string& path) {
    namespace fs = std::filesystem;
    std::uint64_t room = std::numeric_limits<std::uint64_t>::max();
    fs::path file(path);
    const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
    struct statvfs disk {};
    if (statvfs(folder.c_str(), &disk) == 0)
        room = static_cast<std::uint64_t>(disk.f_bavail) * disk.f_frsize;
    rlimit limit{};
    if (getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
        std::error_code ec;
        const std::uintmax_t size = fs::file_size(file, ec);
        const std::uint64_t largest = ec ? 0 : size;
        const std::uint64_t cap = static_cast<std::uint64_t>(limit.rlim_cur);
        // The subtraction is unsigned, so a file already past the limit must give 0 here, not wrap
        // around.
        room = std::min(room, cap > largest ? cap - largest : 0);
    }
    return room;
}

}  // namespace engine

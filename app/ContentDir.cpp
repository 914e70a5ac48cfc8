/*
 * Finds the content folder from the running program's own location, falling back to a path fixed
 * at build time.
 */
#include "app/ContentDir.h"

#include <filesystem>
#include <system_error>

namespace longshot {

std::string DefaultContentDir() {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        // `/usr/bin/longshot` leads to `/usr/share/longshot/content`.
        const fs::path installed =
            exe.parent_path().parent_path() / "share" / "longshot" / "content";
        if (fs::is_directory(installed / "scenes", ec)) return installed.string();
    }
    return LONGSHOT_CONTENT_DIR;
}

}  // namespace longshot

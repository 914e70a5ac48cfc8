/*
 * Reads two environment variables and passes them to an overload that only joins strings, so no
 * folder is created or looked for here.
 */
#include "app/SavePath.h"

#include <cstdlib>

namespace longshot {

std::string DefaultSavePath(const char* xdgDataHome, const char* home) {
    if (xdgDataHome && xdgDataHome[0] == '/')
        return std::string(xdgDataHome) + "/longshot/progress.db";
    if (home && home[0] != '\0') return std::string(home) + "/.local/share/longshot/progress.db";
    return {};
}

std::string DefaultSavePath() {
    return DefaultSavePath(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
}

}  // namespace longshot

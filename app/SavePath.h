#pragma once

#include <string>

namespace longshot {

// Where the progress file lives when --save is not given:
// $XDG_DATA_HOME/longshot/progress.db, else ~/.local/share/longshot/progress.db.
// A relative XDG_DATA_HOME is ignored, as the XDG rules ask. Empty when
// neither variable gives a folder.
std::string DefaultSavePath();
// The same rule on given values (null = unset).
std::string DefaultSavePath(const char* xdgDataHome, const char* home);

}  // namespace longshot

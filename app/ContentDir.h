#pragma once

#include <string>

namespace longshot {

// Where the scene files are when no --content is given: beside an
// installed program (<prefix>/share/longshot/content next to
// <prefix>/bin/longshot), else the source tree the program was built from.
std::string DefaultContentDir();

}  // namespace longshot

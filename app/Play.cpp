#include "app/Play.h"

#include <cstdio>

namespace longshot {

int RunPlay(const PlayOptions&) {
    std::puts("play: not built yet");
    return 0;
}

}  // namespace longshot

/*
 * Passes each line to the sinks and, while capturing, stores it for lookup.
 */
#include "engine/core/Log.h"

namespace engine {

void Log::Write(LogLevel level, std::string_view text) {
    for (auto& sink : sinks_) sink(level, text);
    if (capture_) lines_.push_back({level, std::string(text)});
}

bool Log::Contains(std::string_view text) const {
    return Count(text) > 0;
}

// Matches whole lines exactly, not parts of them, at either level.
int Log::Count(std::string_view text) const {
    int n = 0;
    for (const auto& line : lines_)
        if (line.text == text) ++n;
    return n;
}

}  // namespace engine

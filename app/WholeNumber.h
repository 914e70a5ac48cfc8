#pragma once

#include <charconv>
#include <optional>
#include <string_view>

namespace longshot {

// A number given on the command line: the whole text must be digits (an optional minus) and lie
// within [low, high]; anything else is nullopt so the caller can name the option.
inline std::optional<long long> WholeIn(std::string_view text, long long low, long long high) {
    long long value = 0;
    const char* end = text.data() + text.size();
    auto [stop, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || stop != end || value < low || value > high)
        return std::nullopt;
    return value;
}

}  // namespace longshot

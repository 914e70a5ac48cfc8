/*
 * Screens addresses before they leave the game: OpenURL passes one to the opener only if
 * IsOpenableAddress accepts it, and otherwise logs a refusal.
 */
#include "engine/core/Application.h"

#include <algorithm>
#include <cctype>

#include "engine/core/Log.h"

namespace engine {

namespace {

// Only `s` is lowered, so `prefix` must be given in lower case.
bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    return true;
}

}  // namespace

bool Application::IsOpenableAddress(std::string_view url) {
    // No control characters or spaces: an address is one token.
    if (std::any_of(url.begin(), url.end(),
                    [](char c) { return static_cast<unsigned char>(c) <= ' ' || c == 0x7f; }))
        return false;
    for (std::string_view scheme : {"http://", "https://", "market://", "itms-apps://"}) {
        if (StartsWithNoCase(url, scheme) && url.size() > scheme.size()) return true;
    }
    return false;
}

bool Application::OpenURL(std::string_view url) {
    if (!IsOpenableAddress(url)) {
        log_.Error("Refused to open \"" + std::string(url) +
                   "\": only http, https and store addresses can be opened.");
        return false;
    }
    // Recorded before the opener runs, so with no opener set the address is still listed and the
    // call returns true.
    opened_.emplace_back(url);
    if (opener) opener(opened_.back());
    return true;
}

}  // namespace engine

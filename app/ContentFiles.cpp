/*
 * Turns missing, unreadable or malformed content files into one-line problem texts; an empty list
 * means nothing was found. Each settings file is first probed through the file system and parsed
 * only when the probe passes. The scene check probes the files of the build list without building
 * them, then appends what the settings check found.
 */
#include "app/ContentFiles.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <fmt/format.h>

#include "app/GameSession.h"
#include "engine/audio/SoundBank.h"
#include "engine/store/StoreText.h"
#include "game/ads/AdsSettings.h"

namespace longshot {

namespace {

// Empty when `path` is a file this process can read.
std::string Unreadable(const std::string& path) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0)
        return fmt::format("{} cannot be read: {}.", engine::QuotedText(path),
                           errno == ENOENT ? "there is no such file" : std::strerror(errno));
    // stat succeeds on a directory too, and access may call it readable, so this test keeps a
    // folder from reaching a loader.
    if (!S_ISREG(info.st_mode)) return fmt::format("{} is not a file.", engine::QuotedText(path));
    if (access(path.c_str(), R_OK) != 0)
        return fmt::format("{} cannot be read: {}.", engine::QuotedText(path),
                           std::strerror(errno));
    return {};
}

}  // namespace

std::vector<std::string> CheckContentFiles(const std::string& contentDir) {
    std::vector<std::string> problems;
    for (const std::string& scene : BuildList(contentDir))
        if (std::string why = Unreadable(scene); !why.empty()) problems.push_back(why);
    for (std::string& problem : CheckSettingsFiles(contentDir))
        problems.push_back(std::move(problem));
    return problems;
}

std::vector<std::string> CheckSettingsFiles(const std::string& contentDir) {
    std::vector<std::string> problems;
    std::string error;
    const std::string sounds = contentDir + "/sounds.json";
    engine::SoundBank bank;
    // The probe and the parse exclude each other, so a file adds at most one line, and a bad
    // sounds.json does not keep ads.json from being checked.
    if (std::string why = Unreadable(sounds); !why.empty())
        problems.push_back(why);
    else if (!bank.LoadFile(sounds, error))
        problems.push_back(error);

    const std::string ads = contentDir + "/settings/ads.json";
    AdsSettings settings;
    if (std::string why = Unreadable(ads); !why.empty())
        problems.push_back(why);
    else if (!settings.LoadFile(ads, error))
        problems.push_back(error);
    return problems;
}

}  // namespace longshot

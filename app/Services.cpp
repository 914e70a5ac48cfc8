/*
 * Prepares the ads and analytics of a game session and names the analytics file after the save.
 * AdoptOldAnalytics works on files alone and has to run before anything creates the file named
 * after the save, because once that exists it returns at once. ConfigureServices then sets up the
 * session's world; an unknown ads mode or unreadable settings are logged, and set-up goes on.
 */
#include "app/Services.h"

#include <filesystem>

#include <fmt/format.h>

#include "app/GameSession.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/store/RecordFile.h"
#include "game/ads/AdsManager.h"
#include "game/ads/AdsSettings.h"
#include "kits/services/AdFill.h"
#include "kits/services/AdNetworks.h"
#include "kits/services/AnalyticsSink.h"

namespace longshot {

std::string AnalyticsPathBeside(const std::string& savePath) {
    return savePath + ".analytics.jsonl";
}

void AdoptOldAnalytics(const std::string& savePath) {
    namespace fs = std::filesystem;
    const fs::path folder = fs::path(savePath).parent_path();
    const std::string path = AnalyticsPathBeside(savePath);
    std::error_code ec;
    // symlink_status does not follow links, so even a link that leads nowhere counts as existing
    // and is left in place.
    if (fs::exists(fs::symlink_status(path, ec))) return;
    // The older of the two first, so the newer never goes missing.
    const std::pair<fs::path, std::string> moves[] = {
        {folder / "analytics.1.jsonl", engine::RecordFile::OlderPath(path)},
        {folder / "analytics.jsonl", path},
    };
    for (const auto& [from, to] : moves) {
        // Moves plain files only; a link or a folder under the old name stays where it is.
        if (!fs::is_regular_file(fs::symlink_status(from, ec))) continue;
        if (fs::exists(fs::symlink_status(to, ec))) continue;
        // Reports through ec instead of throwing, so a failed rename does not stop the caller.
        fs::rename(from, to, ec);
    }
}

void ConfigureServices(GameSession& session, const std::string& contentDir,
                       const std::string& adsMode, const std::string& analyticsPath) {
    engine::World& world = session.world();

    kit::AdFill fill = kit::AdFill::Ready;
    if (std::optional<kit::AdFill> parsed = kit::ParseAdFill(adsMode)) {
        fill = *parsed;
    } else {
        world.log.Info(fmt::format(
            "\"{}\" is not an ads mode (ready, none, skip or late); the ads behave as with ready.",
            adsMode));
    }
    kit::AdNetworks::Of(world).SetFill(fill);

    if (!analyticsPath.empty()) kit::AnalyticsSink::Of(world).SetFilePath(analyticsPath);

    std::string error;
    if (!AdsSettings::Of(world).LoadFile(contentDir + "/settings/ads.json", error))
        world.log.Info(error);

    // The facade lives from the first scene on; a run that starts with the
    // mission scene still has one.
    if (!world.FindObjectOfType<AdsManager>(true))
        world.CreateGameObject("AdsManager").AddComponent<AdsManager>();
}

}  // namespace longshot

#pragma once

#include <string>

namespace longshot {

class GameSession;

// Where a run's analytics events go: analytics.jsonl beside the save file.
std::string AnalyticsPathBeside(const std::string& savePath);

// Sets up a session's ads and analytics: the simulated networks' fill from
// `adsMode` ("ready", "none", "skip" or "late"; anything else is reported
// and taken as "ready"), the ad settings from <contentDir>/settings/ads.json,
// the analytics file (none when `analyticsPath` is empty), and the one ads
// facade, kept across scene loads. Call it once, after the session is made
// and before the first scene loads. Problems are single log lines; the
// game runs on without the part that failed.
void ConfigureServices(GameSession& session, const std::string& contentDir,
                       const std::string& adsMode, const std::string& analyticsPath);

}  // namespace longshot

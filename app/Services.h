#pragma once

#include <string>

namespace longshot {

class GameSession;

// Where a run's analytics events go: a file named after the save beside it
// ("progress.db.analytics.jsonl"), so two saves in one folder never share one.
std::string AnalyticsPathBeside(const std::string& savePath);
// A save from before the file was named after it takes over the folder's
// "analytics.jsonl" (and its older roll) once, so no event is lost: when its
// own file does not exist yet, the old ones are renamed to its names. The
// first save of a folder to start takes them.
void AdoptOldAnalytics(const std::string& savePath);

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

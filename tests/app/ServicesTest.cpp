// The ads and analytics of a session, set up as `longshot play` sets them up.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/Services.h"
#include "game/ads/AdsManager.h"
#include "game/core/AnalyticsEvents.h"
#include "kits/services/AdNetworks.h"
#include "kits/services/PrimaryAdNetwork.h"
#include "kits/services/SecondaryAdNetwork.h"
#include "support/TempDir.h"
#include "support/app/HeadlessGame.h"

namespace {

// A session from `contentDir` with nothing set up yet: the test sets up its services.
test::HeadlessGame::Options BareSession(const std::string& contentDir) {
    test::HeadlessGame::Options o;
    o.contentDir = contentDir;
    o.storySeen = false;
    return o;
}

// A file that can't be opened gives an empty list, just as an empty file does, so the check before
// the commit holds whether or not the analytics file exists yet.
std::vector<std::string> ReadLines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST(ServicesTest, TheSessionGetsOneFacadeWithTheShippedSettingsAndTheChosenFill) {
    test::TempDir dir;
    test::HeadlessGame game(BareSession(LONGSHOT_TEST_CONTENT_DIR));
    const std::string analytics = longshot::AnalyticsPathBeside(dir.File("progress.db"));
    EXPECT_EQ(analytics, dir.File("progress.db.analytics.jsonl"));
    // Called twice on purpose: the repeat must reuse the AdsManager of the first call, which the
    // count of one below checks.
    longshot::ConfigureServices(game.session(), LONGSHOT_CONTENT_DIR, "late", analytics);
    longshot::ConfigureServices(game.session(), LONGSHOT_CONTENT_DIR, "late", analytics);

    std::vector<AdsManager*> facades;
    game.world().FindObjectsOfType(facades, true);
    ASSERT_EQ(facades.size(), 1u);
    EXPECT_EQ(AdsManager::instance(game.world()), facades[0]);

    // "late" is about the secondary network: the primary one has no fill.
    kit::AdNetworks& ads = kit::AdNetworks::Of(game.world());
    EXPECT_EQ(ads.primarySimulator()->fill(), kit::AdFill::None);
    EXPECT_EQ(ads.secondarySimulator()->fill(), kit::AdFill::Late);
    // The app and game ids and the load requests are checked only after these steps. They also
    // advance the frame count that the event below carries.
    game.world().Step(2);
    EXPECT_EQ(ads.primarySimulator()->appId(), "sim-app");
    EXPECT_GT(ads.primarySimulator()->loadsRequested(), 0);
    EXPECT_EQ(ads.secondarySimulator()->gameId(), "sim-game");

    AnalyticsEvents::SetAnalytics(game.world(), 1);
    EXPECT_TRUE(ReadLines(analytics).empty()) << "written before the frame's commit";
    game.world().Step();
    // The event is sent after two steps and reaches the file during the third, with frame 2 and
    // seq 1. The whole file is compared, so an event written twice because of the repeated setup
    // would fail here.
    EXPECT_EQ(ReadLines(analytics),
              std::vector<std::string>{R"({"name":"Start_Level_1","frame":2,"seq":1})"});
}

TEST(ServicesTest, AnUnknownModeAndMissingSettingsAreEachOneLine) {
    test::TempDir content;  // holds no settings file
    test::HeadlessGame game(BareSession(content.Path().string()));
    longshot::ConfigureServices(game.session(), content.Path().string(), "sometimes", "");
    // Thirty frames give a message that repeats each frame time to show up; the log must still
    // hold three lines.
    game.world().Step(30);
    // An unknown mode falls back to ready instead of turning the ads off.
    EXPECT_EQ(kit::AdNetworks::Of(game.world()).primarySimulator()->fill(), kit::AdFill::Ready);
    // The order counts, since whole lists are compared: first the mode, then the unreadable file,
    // then the identifiers missing as a result. The second line names the real path, while the
    // third has a fixed one in its text.
    const std::vector<std::string> expected = {
        "\"sometimes\" is not an ads mode (ready, none, skip or late); the ads behave as with "
        "ready.",
        content.File("settings/ads.json") +
            ": (file): cannot be read: No such file or directory; no ad settings were taken "
            "from the file.",
        "Ad identifiers missing from the ad settings (content/settings/ads.json): "
        "androidPrimaryAppId, androidPrimaryBanner, androidPrimaryInterstitial, "
        "androidPrimaryRewarded, androidSecondaryId; the ads that need them will not load."};
    std::vector<std::string> lines;
    for (const auto& l : game.world().log.Lines()) lines.push_back(l.text);
    EXPECT_EQ(lines, expected);
}

}  // namespace

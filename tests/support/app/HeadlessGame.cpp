/*
 * Builds a game session for tests on a progress store in memory or in a save file, and starts
 * missions in its world. The constructor makes the store first, hands it to the session, and then
 * sets up log capture, tracing and services on the session's world. Failures are reported to
 * GoogleTest as non-fatal, so the calling test carries on.
 */
#include "support/app/HeadlessGame.h"

#include <gtest/gtest.h>

#include <utility>

#include "app/Services.h"
#include "engine/store/StoreBackend.h"
#include "game/core/GameConstantsLocal.h"
#include "game/core/ProgressKeys.h"
#include "game/core/SceneIndex.h"

namespace test {

HeadlessGame::HeadlessGame() : HeadlessGame(Options()) {}

HeadlessGame::HeadlessGame(Options options) {
    std::unique_ptr<engine::ProgressStore> progress;
    if (options.savePath.empty()) {
        progress = std::make_unique<engine::ProgressStore>(
            std::make_unique<engine::MemoryStoreBackend>(), storeLog_);
    } else {
        std::string error;
        progress = engine::ProgressStore::OpenFile(options.savePath, storeLog_, error);
        if (!progress) {
            ADD_FAILURE() << error;
            // The session still needs a store, so the test goes on with an empty one in memory
            // after the failure is recorded.
            progress = std::make_unique<engine::ProgressStore>(
                std::make_unique<engine::MemoryStoreBackend>(), storeLog_);
        }
    }
    longshot::GameSession::Options so;
    so.contentDir = options.contentDir;
    so.seed = options.seed;
    session_ = std::make_unique<longshot::GameSession>(so, std::move(progress));
    world().log.SetCapture(true);
    // The callback holds this object's address, so the object must stay in place while the world
    // can trace.
    if (options.trace) world().trace = [this](std::string_view line) { trace.emplace_back(line); };
    if (!options.ads.empty())
        longshot::ConfigureServices(*session_, options.contentDir, options.ads,
                                    options.analyticsPath);
    if (options.storySeen) store().SetInt(ProgressKeys::CutshotScene, 1);
}

HeadlessGame::~HeadlessGame() {
    Close();
}

// Can be called again: the destructor calls it too, and a second call finds no session and
// returns.
void HeadlessGame::Close() {
    if (!session_) return;
    // The scenes' teardown may still trace: not into lines already gone.
    world().trace = nullptr;
    session_.reset();
}

std::unique_ptr<longshot::MissionRun> HeadlessGame::StartMission(int mission,
                                                                 longshot::PilotMode pilot) {
    longshot::MissionRun::Options o;
    o.mission = mission;
    o.pilot = pilot;
    return StartMission(o);
}

std::unique_ptr<longshot::MissionRun> HeadlessGame::StartMission(
    const longshot::MissionRun::Options& run) {
    auto started = std::make_unique<longshot::MissionRun>(world(), run);
    std::string error;
    // The run is returned even when Start fails; the test is marked failed but not stopped.
    EXPECT_TRUE(started->Start(error)) << error;
    return started;
}

bool HeadlessGame::LoadMission(int mission) {
    // The level number is set before the load, so it is already in place while the scene loads.
    GameConstantsLocal::Of(world()).LevelNo = mission;
    return world().scenes().LoadSceneNow(SceneIndex::Mission);
}

// The length check keeps prefix and suffix from sharing characters: with "ab" and "bc", "abbc"
// counts but "abc" does not.
int HeadlessGame::Traced(std::string_view prefix, std::string_view suffix) const {
    int n = 0;
    for (const std::string& line : trace) {
        const std::string_view l(line);
        n += l.size() >= prefix.size() + suffix.size() && l.substr(0, prefix.size()) == prefix &&
             l.substr(l.size() - suffix.size()) == suffix;
    }
    return n;
}

}  // namespace test

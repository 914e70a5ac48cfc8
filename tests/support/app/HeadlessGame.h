#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/GameSession.h"
#include "app/MissionRun.h"
#include "engine/core/World.h"
#include "engine/store/ProgressStore.h"

namespace test {

// The game as `longshot play` builds it, run headless in the test's own
// process: every type, the shipped content, a progress store, the world's log
// lines captured, and the game's shared state its world's own.
class HeadlessGame {
public:
    struct Options {
        std::string contentDir = LONGSHOT_TEST_CONTENT_DIR;
        uint32_t seed = 1;
        // A save that has seen the story ("CutshotScene" 1): mission 1 opens
        // without its intro. Off, the store starts as a new game's.
        bool storySeen = true;
        // Keeps every trace line in `trace`.
        bool trace = false;
        // The simulated ad networks' fill ("ready", "none", "skip", "late");
        // empty: the session gets no ads or analytics at all.
        std::string ads;
        std::string analyticsPath;  // with `ads`: the events' file; empty, none
        // A save file (committed as the game would); empty: a memory store.
        std::string savePath;
    };

    HeadlessGame();
    explicit HeadlessGame(Options options);
    ~HeadlessGame();
    HeadlessGame(const HeadlessGame&) = delete;
    HeadlessGame& operator=(const HeadlessGame&) = delete;

    longshot::GameSession& session() { return *session_; }
    engine::World& world() { return session_->world(); }
    engine::ProgressStore& store() { return session_->store(); }

    // The mission started with `pilot` at the controls. A refused start is
    // a test failure; the run is handed back all the same.
    std::unique_ptr<longshot::MissionRun> StartMission(
        int mission, longshot::PilotMode pilot = longshot::PilotMode::Auto);
    std::unique_ptr<longshot::MissionRun> StartMission(const longshot::MissionRun::Options& run);

    // The mission scene loaded for `mission` with no run and no pilot;
    // false when the content was refused (the scenes' last content error
    // says why).
    bool LoadMission(int mission);

    // Ends the session: the store commits its last writes (to the save
    // file, when there is one). Nothing of the game may be used after it.
    void Close();

    // Trace lines that start with `prefix` and end with `suffix`.
    int Traced(std::string_view prefix, std::string_view suffix = {}) const;

    std::vector<std::string> trace;

private:
    engine::Log storeLog_;
    std::unique_ptr<longshot::GameSession> session_;
};

}  // namespace test

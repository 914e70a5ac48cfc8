// Frame cost of a mission played headless with the real content, and heap
// allocations per frame.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "app/GameSession.h"
#include "app/MissionRun.h"
#include "bench/support/AllocationCounter.h"
#include "engine/navigation/NavigationSystem.h"
#include "engine/store/ProgressStore.h"
#include "engine/store/StoreBackend.h"
#include "game/core/ProgressKeys.h"

namespace {

// The navigation mesh disk cache, as the app keeps one beside the save: a
// temporary folder made once per program and removed at exit. The first
// session bakes into it; every later one loads the mesh from it, as a
// player's second run does.
class NavCacheFolder {
public:
    static const std::string& Path() {
        static NavCacheFolder folder;
        return folder.path_;
    }
    ~NavCacheFolder() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }

private:
    NavCacheFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "longshot-bench-navcache-XXXXXX").string();
        if (mkdtemp(pattern.data())) path_ = pattern;
    }
    std::string path_;  // empty when no folder could be made: every session bakes
};

struct Game {
    engine::Log storeLog;
    longshot::GameSession session;

    Game()
        : session(Options(), std::make_unique<engine::ProgressStore>(
                                 std::make_unique<engine::MemoryStoreBackend>(), storeLog)) {}

    static longshot::GameSession::Options Options() {
        longshot::GameSession::Options o;
        o.contentDir = LONGSHOT_CONTENT_DIR;
        o.navCacheDir = NavCacheFolder::Path();
        return o;
    }
};

// Seconds of game time until the idle player stands at the first point
// under fire (briefing, walk, arrival, a few bursts).
constexpr int kSettleFrames = 10 * 60;

// The steady state of mission 1: the player at its first firing point, three
// soldiers firing bursts at him, the clock, the HUD and the damage arrow
// running. Each iteration is one 1/60 s frame; the mission would time out
// after 200 s, so the run stays well inside that. The save has seen the
// story: a new game's intro would play instead, and its end reload the scene
// inside the measured frames.
void BM_Mission1_SteadyFrame(benchmark::State& state) {
    Game game;
    game.session.store().SetInt(ProgressKeys::CutshotScene, 1);
    longshot::MissionRun::Options o;
    o.mission = 1;
    o.pilot = longshot::PilotMode::Idle;
    longshot::MissionRun run(game.session.world(), o);
    std::string error;
    if (!run.Start(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (int i = 0; i < kSettleFrames; ++i) run.Step();

    const long before = bench::allocations.load();
    long frames = 0;
    for (auto _ : state) {
        if (!run.Step()) {
            state.SkipWithError("the mission ended inside the measured frames");
            break;
        }
        ++frames;
    }
    state.counters["allocs/frame"] =
        static_cast<double>(bench::allocations.load() - before) / static_cast<double>(frames);
}
BENCHMARK(BM_Mission1_SteadyFrame)->Iterations(6000)->Unit(benchmark::kMicrosecond);

// Starts mission 1 and steps until its navigation mesh is ready, so the
// cache holds it before anything is measured.
bool WarmNavCache(std::string& error) {
    Game game;
    longshot::MissionRun::Options o;
    o.mission = 1;
    longshot::MissionRun run(game.session.world(), o);
    if (!run.Start(error)) return false;
    for (int i = 0; i < 3; ++i) run.Step();
    return engine::NavigationSystem::Of(game.session.world()).EnsureBaked();
}

// The whole of mission 1 with the pilot: load, briefing, three walks and
// three fights, end screen. The navigation mesh comes from the disk cache,
// as in every run of the game after the first. Reports the average frame
// and allocations per frame over the run, load included, and how many runs
// had to bake (0 when the cache served them all).
void BM_Mission1_PilotRun(benchmark::State& state) {
    std::string warmError;
    if (!WarmNavCache(warmError)) {
        state.SkipWithError(("the navigation mesh could not be made: " + warmError).c_str());
        return;
    }
    long frames = 0;
    long allocations = 0;
    long bakes = 0;
    for (auto _ : state) {
        Game game;
        longshot::MissionRun::Options o;
        o.mission = 1;
        longshot::MissionRun run(game.session.world(), o);
        std::string error;
        if (!run.Start(error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        const long before = bench::allocations.load();
        const longshot::MissionResult& r = run.RunToEnd();
        allocations += bench::allocations.load() - before;
        frames += r.frames;
        if (!engine::NavigationSystem::Of(game.session.world()).lastBuild().loadedFromCache)
            ++bakes;
        if (r.outcome != longshot::MissionResult::Outcome::Won) {
            state.SkipWithError("the pilot did not win mission 1");
            return;
        }
    }
    state.counters["frames"] =
        static_cast<double>(frames) / static_cast<double>(state.iterations());
    state.counters["allocs/frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
    state.counters["bakes"] = static_cast<double>(bakes);
    state.counters["s/frame"] = benchmark::Counter(
        static_cast<double>(frames), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Mission1_PilotRun)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

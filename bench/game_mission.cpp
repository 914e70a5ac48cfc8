// Frame cost of a mission played headless with the real content, and heap
// allocations per frame.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "app/GameSession.h"
#include "app/MissionRun.h"
#include "bench/support/AllocationCounter.h"
#include "engine/store/ProgressStore.h"
#include "engine/store/StoreBackend.h"
#include "game/core/GameConstantsLocal.h"

namespace {

struct Game {
    engine::Log storeLog;
    longshot::GameSession session;

    Game()
        : session(Options(), std::make_unique<engine::ProgressStore>(
                                 std::make_unique<engine::MemoryStoreBackend>(), storeLog)) {}

    static longshot::GameSession::Options Options() {
        longshot::GameSession::Options o;
        o.contentDir = LONGSHOT_CONTENT_DIR;
        return o;
    }
};

// Seconds of game time until the idle player stands at the first point
// under fire (briefing, walk, arrival, a few bursts).
constexpr int kSettleFrames = 10 * 60;

// The steady state of mission 1: the player at its first firing point, three
// soldiers firing bursts at him, the clock, the HUD and the damage arrow
// running. Each iteration is one 1/60 s frame; the mission would time out
// after 200 s, so the run stays well inside that.
void BM_Mission1_SteadyFrame(benchmark::State& state) {
    GameConstantsLocal::ResetToInitial();
    Game game;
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

// The whole of mission 1 with the pilot: load, briefing, three walks and
// three fights, end screen. Reports the average frame and allocations per
// frame over the run, load included.
void BM_Mission1_PilotRun(benchmark::State& state) {
    long frames = 0;
    long allocations = 0;
    for (auto _ : state) {
        GameConstantsLocal::ResetToInitial();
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
        if (r.outcome != longshot::MissionResult::Outcome::Won) {
            state.SkipWithError("the pilot did not win mission 1");
            return;
        }
    }
    state.counters["frames"] =
        static_cast<double>(frames) / static_cast<double>(state.iterations());
    state.counters["allocs/frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
    state.counters["s/frame"] = benchmark::Counter(
        static_cast<double>(frames), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Mission1_PilotRun)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

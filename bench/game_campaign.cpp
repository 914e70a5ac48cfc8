// The campaign's cost: `simulate` over the 50 missions on one core and on
// all of them, and the largest mission's load (warm navigation cache) and
// steady frame. Each reports the peak memory of the process so far.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "app/GameSession.h"
#include "app/MissionRun.h"
#include "app/Simulate.h"
#include "bench/support/AllocationCounter.h"
#include "engine/core/GameObject.h"
#include "engine/navigation/NavigationSystem.h"
#include "engine/store/ProgressStore.h"
#include "engine/store/StoreBackend.h"
#include "game/core/GameConstantsLocal.h"
#include "game/core/SceneIndex.h"
#include "game/mission/LevelManager.h"

namespace {

// One navigation cache for the program, as the app keeps one beside the save.
const std::string& NavCache() {
    // The static runs the lambda on the first call only, so the benchmarks in this process share
    // one directory and later ones find what earlier ones baked.
    static const std::string path = [] {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "longshot-bench-campaign-XXXXXX").string();
        // mkdtemp writes the unique name over the X's in place, which is why it gets the string's
        // own buffer; the path is empty if no directory could be made.
        return mkdtemp(pattern.data()) ? pattern : std::string();
    }();
    return path;
}

double PeakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Linux gives ru_maxrss in kilobytes, so 524288 becomes 512 MB. It is a high-water mark that
    // never falls: a benchmark run later also shows the peak of those before it.
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

longshot::SimulateOptions Simulation(int jobs) {
    longshot::SimulateOptions o;
    o.contentDir = LONGSHOT_CONTENT_DIR;
    o.navCacheDir = NavCache();
    o.jobs = jobs;
    return o;
}

void Report(benchmark::State& state, double gameSeconds, double wallSeconds) {
    state.counters["game_s"] = gameSeconds;
    // Game seconds per wall second: 3000 s of play simulated in 60 s gives 50. The test avoids
    // dividing by zero.
    state.counters["x_real_time"] = wallSeconds > 0 ? gameSeconds / wallSeconds : 0.0;
    state.counters["peak_MB"] = PeakMegabytes();
}

void BM_Simulate50_OneJob(benchmark::State& state) {
    const longshot::SimulateOptions o = Simulation(1);
    for (auto _ : state) {
        double game = 0.0;
        const auto began = std::chrono::steady_clock::now();
        // The missions run one after another on this thread, and their game times add up to the
        // campaign's length.
        for (int m = 1; m <= 50; ++m) game += longshot::SimulateMission(o, m, 1).gameTime;
        Report(state, game,
               std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count());
    }
}
// One iteration is already the whole campaign, so the library is kept from repeating it to gain
// precision.
BENCHMARK(BM_Simulate50_OneJob)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

void BM_Simulate50_AllCores(benchmark::State& state) {
    // hardware_concurrency may return 0 when the count is unknown; at least one job is asked for
    // then.
    const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    longshot::SimulateOptions o = Simulation(cores);
    for (auto _ : state) {
        // The simulation's output goes into strings, so it does not mix with the benchmark's own
        // table.
        std::ostringstream out, err;
        const auto began = std::chrono::steady_clock::now();
        longshot::RunSimulate(o, out, err);
        const double wall =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
        state.counters["jobs"] = cores;
        state.counters["wall_s"] = wall;
        state.counters["peak_MB"] = PeakMegabytes();
    }
}
// Real time matters here: by default the library goes by the main thread's CPU time, which leaves
// out work done on other threads.
BENCHMARK(BM_Simulate50_AllCores)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

struct Game {
    // Declared before the session because members are built in this order and the session's store
    // is given this log; destruction runs in reverse, so the log outlives the session.
    engine::Log storeLog;
    longshot::GameSession session{Options(),
                                  std::make_unique<engine::ProgressStore>(
                                      std::make_unique<engine::MemoryStoreBackend>(), storeLog)};
    static longshot::GameSession::Options Options() {
        longshot::GameSession::Options o;
        o.contentDir = LONGSHOT_CONTENT_DIR;
        o.navCacheDir = NavCache();
        return o;
    }
};

// The mission whose set holds the most objects.
int LargestMission() {
    // Loading 50 missions is slow, so the answer is kept and the second benchmark that asks gets
    // it at once. The scratch game is gone before the caller builds its own.
    static const int largest = [] {
        Game game;
        engine::World& world = game.session.world();
        // Mission 1 is the answer if nothing can be loaded or counted.
        int best = 1;
        size_t most = 0;
        for (int m = 1; m <= 50; ++m) {
            // Every mission loads the same scene index; the level number has to be set before the
            // load to tell them apart.
            GameConstantsLocal::Of(world).LevelNo = m;
            // A failed load ends the search with the best mission found so far.
            if (!world.scenes().LoadSceneNow(SceneIndex::Mission)) break;
            const auto* levels = world.FindObjectOfType<LevelManager>(true);
            engine::Transform* set = levels ? levels->targetsContainer.get() : nullptr;
            size_t objects = 0;
            // Walks the tree with its own stack instead of recursion. The container counts too:
            // one with 3 children of 2 children each gives 1 + 3 + 6 = 10. Without a container the
            // count stays 0.
            std::vector<engine::Transform*> stack;
            if (set) stack.push_back(set);
            while (!stack.empty()) {
                engine::Transform* t = stack.back();
                stack.pop_back();
                ++objects;
                for (engine::Transform* c : t->children()) stack.push_back(c);
            }
            // Strictly more, so on a tie the lower mission number stays: counts of 40, 70 and 70
            // choose mission 2.
            if (objects > most) {
                most = objects;
                best = m;
            }
        }
        return best;
    }();
    return largest;
}

void BM_LargestMission_LoadWarmNavCache(benchmark::State& state) {
    const int mission = LargestMission();
    Game game;
    engine::World& world = game.session.world();
    GameConstantsLocal::Of(world).LevelNo = mission;
    // This first load and bake stay outside the timed loop, so a cold bake is not part of the
    // measurement.
    world.scenes().LoadSceneNow(SceneIndex::Mission);
    engine::NavigationSystem::Of(world).EnsureBaked();  // warms the cache
    for (auto _ : state) {
        world.scenes().LoadSceneNow(SceneIndex::Mission);
        // Part of the timed work: the scene was loaded anew, and its navigation has to be ready
        // before the mission counts as loaded.
        engine::NavigationSystem::Of(world).EnsureBaked();
    }
    state.counters["mission"] = mission;
    state.counters["peak_MB"] = PeakMegabytes();
}
BENCHMARK(BM_LargestMission_LoadWarmNavCache)->Iterations(20)->Unit(benchmark::kMillisecond);

void BM_LargestMission_SteadyFrame(benchmark::State& state) {
    const int mission = LargestMission();
    Game game;
    longshot::MissionRun::Options o;
    o.mission = mission;
    o.pilot = longshot::PilotMode::Idle;  // the player stays at his first point
    longshot::MissionRun run(game.session.world(), o);
    std::string error;
    if (!run.Start(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    // The work is in the condition: up to 600 steps, stopping early if the mission ends. Start-up
    // work and early list growth fall in here, before the allocation count is read.
    for (int i = 0; i < 600 && run.Step(); ++i) {
    }
    const long before = bench::allocations.load();
    long frames = 0;
    for (auto _ : state) {
        if (!run.Step()) {
            // An ended mission no longer shows a steady frame, so the result is marked as an error
            // instead of averaging in such steps. SkipWithError does not leave the loop by itself,
            // hence the break.
            state.SkipWithError("the mission ended inside the measured frames");
            break;
        }
        ++frames;
    }
    // The right side of an assignment is evaluated first, so the count is read before the
    // counter's own map entry allocates.
    state.counters["allocs/frame"] =
        static_cast<double>(bench::allocations.load() - before) / static_cast<double>(frames);
    state.counters["mission"] = mission;
    state.counters["peak_MB"] = PeakMegabytes();
}
// 10 s after 10 s of warm-up: the idle player's ally in mission 19 falls at
// about 24 s, which ends the mission.
BENCHMARK(BM_LargestMission_SteadyFrame)->Iterations(600)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

// The window's cost at 1280 x 720 through SDL's offscreen driver (llvmpipe
// here): frames per second of the main menu and of mission 21 with every
// enemy in view, draw calls per frame, the 99th percentile frame time, and
// the longest frame of a mission's first seconds after its scene loaded.
// Each frame is the whole loop: the world's frame, the view, drawing and
// the swap.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "app/GameSession.h"
#include "app/MissionRun.h"
#include "app/window/FrontEnd.h"
#include "app/window/Window.h"
#include "bench/support/AllocationCounter.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/store/ProgressStore.h"
#include "engine/store/StoreBackend.h"
#include "game/core/ProgressKeys.h"
#include "kits/services/AdScreen.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Game {
    engine::Log storeLog;
    longshot::GameSession session;

    Game()
        : session(Options(), std::make_unique<engine::ProgressStore>(
                                 std::make_unique<engine::MemoryStoreBackend>(), storeLog)) {}

    // A save that has seen the story: a mission opens on its briefing, not
    // on a cut scene.
    void SeenTheStory() { session.store().SetInt(ProgressKeys::CutshotScene, 1); }

    static longshot::GameSession::Options Options() {
        longshot::GameSession::Options o;
        o.contentDir = LONGSHOT_CONTENT_DIR;
        return o;
    }
    engine::World& world() { return session.world(); }
};

// The preset a benchmark's argument names: 0 low, 1 medium, 2 high.
longshot::window::Quality Preset(const benchmark::State& state) {
    return static_cast<longshot::window::Quality>(state.range(0));
}

std::unique_ptr<longshot::window::FrontEnd> OpenWindow(
    benchmark::State& state, longshot::window::Quality quality = longshot::window::Quality::High) {
    longshot::window::UseOffscreenDriver();
    auto fe = std::make_unique<longshot::window::FrontEnd>();
    longshot::window::FrontEnd::Options o;
    o.offscreen = true;
    o.quality = quality;
    std::string error;
    if (!fe->Open(o, error)) {
        state.SkipWithError(error.c_str());
        return nullptr;
    }
    return fe;
}

// The main menu loaded and a window to draw it; null, with the benchmark
// skipped, when either fails.
std::unique_ptr<longshot::window::FrontEnd> MainMenuWindow(
    Game& game, benchmark::State& state,
    longshot::window::Quality quality = longshot::window::Quality::High) {
    if (!game.world().scenes().LoadSceneNow(1)) {
        state.SkipWithError("the main menu did not load");
        return nullptr;
    }
    return OpenWindow(state, quality);
}

// Times each frame and reports fps, draw calls and the 99th percentile.
class FrameTimes {
public:
    void Add(double ms) { times_.push_back(ms); }
    long renderAllocations = 0;  // operator new calls while building and drawing the view
    long worldAllocations = 0;   // and in the world's frame

    void Report(benchmark::State& state, int drawCalls) {
        std::sort(times_.begin(), times_.end());
        if (times_.empty()) return;
        const size_t at = std::min(times_.size() - 1, times_.size() * 99 / 100);
        double total = 0.0;
        for (double t : times_) total += t;
        state.counters["fps"] = 1000.0 * static_cast<double>(times_.size()) / total;
        state.counters["p99_ms"] = times_[at];
        state.counters["draw_calls"] = drawCalls;
        state.counters["render_allocs_per_frame"] =
            static_cast<double>(renderAllocations) / static_cast<double>(times_.size());
        state.counters["world_allocs_per_frame"] =
            static_cast<double>(worldAllocations) / static_cast<double>(times_.size());
    }

private:
    std::vector<double> times_;
};

void Frame(engine::World& world, longshot::window::FrontEnd& fe, FrameTimes& times) {
    const auto start = Clock::now();
    fe.PumpEvents(world);
    long before = bench::allocations.load();
    world.Frame(engine::World::kHeadlessFrame);
    times.worldAllocations += bench::allocations.load() - before;
    before = bench::allocations.load();
    fe.Render(world);
    times.renderAllocations += bench::allocations.load() - before;
    fe.Present();
    times.Add(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
}

void BM_MainMenu(benchmark::State& state) {
    Game game;
    auto fe = MainMenuWindow(game, state, Preset(state));
    if (!fe) return;
    FrameTimes times;
    for (int i = 0; i < 10; ++i) Frame(game.world(), *fe, times);
    times = {};
    for (auto _ : state) Frame(game.world(), *fe, times);
    times.Report(state, fe->drawCalls());
}
// Argument: the preset (0 low, 1 medium, 2 high).
BENCHMARK(BM_MainMenu)->Unit(benchmark::kMillisecond)->MinTime(2.0)->DenseRange(0, 2);

// Mission 21 through a sniper rifle's scope at the first firing point's
// enemies, per preset.
void BM_Mission21ThroughTheScope(benchmark::State& state) {
    Game game;
    game.SeenTheStory();
    game.session.store().SetInt(ProgressKeys::SelectedVehicle, 5);
    longshot::MissionRun::Options ro;
    ro.mission = 21;
    ro.pilot = longshot::PilotMode::Auto;
    longshot::MissionRun run(game.world(), ro);
    std::string error;
    if (!run.Start(error)) return state.SkipWithError(error.c_str());
    auto fe = OpenWindow(state, Preset(state));
    if (!fe) return;
    engine::World& world = game.world();
    // The pilot walks to the first point and raises the scope.
    const engine::GameObject* overlay = nullptr;
    for (int i = 0; i < 60 * 40; ++i) {
        run.Step();
        overlay = world.FindByPath("UiCanvas/ScopeOverlay");
        if (overlay && overlay->activeInHierarchy()) break;
    }
    if (!overlay || !overlay->activeInHierarchy())
        return state.SkipWithError("the scope never came up");
    FrameTimes times;
    for (int i = 0; i < 10; ++i) Frame(world, *fe, times);
    times = {};
    for (auto _ : state) {
        world.input.Press(engine::InputAction::Zoom);
        Frame(world, *fe, times);
    }
    times.Report(state, fe->drawCalls());
    state.counters["scope"] = overlay->activeInHierarchy() ? 1 : 0;
}
BENCHMARK(BM_Mission21ThroughTheScope)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0)
    ->DenseRange(0, 2);

void BM_Mission21EveryEnemyInView(benchmark::State& state) {
    Game game;
    game.SeenTheStory();
    longshot::MissionRun::Options ro;
    ro.mission = 21;
    ro.pilot = longshot::PilotMode::Idle;
    longshot::MissionRun run(game.world(), ro);
    std::string error;
    if (!run.Start(error)) return state.SkipWithError(error.c_str());
    auto fe = OpenWindow(state, Preset(state));
    if (!fe) return;
    for (int i = 0; i < 5; ++i) run.Step();
    // Every group of the mission on the field at once, the camera high
    // behind the player's start looking over all of them.
    engine::World& world = game.world();
    engine::GameObject* set = world.FindByPath("LevelManager/Mission21");
    if (!set) return state.SkipWithError("mission 21 has no enemy set");
    int enemies = 0;
    for (engine::Transform* group : set->transform().children()) {
        group->gameObject().SetActive(true);
        enemies += group->childCount();
    }
    engine::Camera* camera = engine::Camera::main(world);
    if (!camera) return state.SkipWithError("no camera");
    FrameTimes times;
    auto frame = [&] {
        // The mission's own camera rig would turn back to the player: place it every frame.
        camera->transform().SetPosition({200.0f, 28.0f, -75.0f});
        camera->transform().LookAt({200.0f, 0.0f, 5.0f});
        Frame(world, *fe, times);
    };
    for (int i = 0; i < 10; ++i) frame();
    times = {};
    for (auto _ : state) frame();
    times.Report(state, fe->drawCalls());
    state.counters["enemies"] = enemies;
    state.counters["draw_items"] = static_cast<double>(fe->view().items.size());
}
BENCHMARK(BM_Mission21EveryEnemyInView)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0)
    ->DenseRange(0, 2);

// The main menu under a simulated video ad with its skip control counting
// down: the frames between one ad's showing and its closing (the world's
// allocations per frame are the ad screen's).
void BM_FrameUnderAnAd(benchmark::State& state) {
    Game game;
    auto fe = MainMenuWindow(game, state);
    if (!fe) return;
    kit::AdScreen& screen = kit::AdScreen::Of(game.world());
    auto show = [&] {
        kit::AdOnScreen ad;
        ad.kind = kit::AdOnScreen::Kind::Video;
        ad.network = "secondary";
        ad.seconds = kit::AdScreen::kVideoSeconds;
        ad.closeEarly = true;
        ad.skipAfter = kit::AdScreen::kSkipAfter;
        screen.Show(std::move(ad));
    };
    FrameTimes times;
    int shownFor = 0;
    show();
    for (int i = 0; i < 10; ++i) Frame(game.world(), *fe, times);
    times = {};
    for (auto _ : state) {
        // A new ad every 8 s, so the skip control counts down and then offers the skip.
        if (++shownFor > 8 * 60) {
            screen.OnClickClose();
            show();
            shownFor = 0;
            continue;
        }
        Frame(game.world(), *fe, times);
    }
    times.Report(state, fe->drawCalls());
}
BENCHMARK(BM_FrameUnderAnAd)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// From the end of the scene load (where the loading bar stops) through the
// first ten seconds of play: the longest single frame.
void BM_LongestFrameAfterLoading(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        Game game;
        game.SeenTheStory();
        longshot::MissionRun::Options ro;
        ro.mission = 1;
        ro.pilot = longshot::PilotMode::Auto;
        longshot::MissionRun run(game.world(), ro);
        std::string error;
        if (!run.Start(error)) return state.SkipWithError(error.c_str());
        auto fe = OpenWindow(state);
        if (!fe) return;
        state.ResumeTiming();
        double longest = 0.0;
        int longestAt = 0;
        for (int i = 0; i < 600; ++i) {
            const auto start = Clock::now();
            fe->PumpEvents(game.world());
            run.Step();
            fe->Render(game.world());
            fe->Present();
            const double ms =
                std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            if (ms > longest) {
                longest = ms;
                longestAt = i;
            }
        }
        state.counters["longest_frame_ms"] = longest;
        state.counters["longest_frame_index"] = longestAt;
    }
}
BENCHMARK(BM_LongestFrameAfterLoading)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();

// Frame cost of the runtime itself: idle behaviours, per-frame hooks and
// routine resumption, with heap allocations per steady-state frame.
#include <benchmark/benchmark.h>

#include "bench/support/AllocationCounter.h"
#include "engine/core/World.h"

namespace {

struct Idle : engine::Behaviour {};

struct Ticking : engine::Behaviour {
    float total = 0.0f;
    void Update() override { total += time().deltaTime; }
};

struct Waiting : engine::Behaviour {
    int resumed = 0;
    void Start() override { StartRoutine(Loop()); }
    engine::Routine Loop() {
        for (;;) {
            co_await engine::NextFrame();
            ++resumed;
        }
    }
};

template <class B>
void Populate(engine::World& world, int count) {
    for (int i = 0; i < count; ++i) world.CreateGameObject("b").AddComponent<B>();
    world.Step(10);  // past Start and the first list growth
}

// Behaviours without a per-frame hook are never visited, so a frame of them
// is reported per frame only; the others also count the behaviours visited.
template <class B, bool visited>
void BM_Frame(benchmark::State& state) {
    engine::World world;
    Populate<B>(world, static_cast<int>(state.range(0)));
    long before = bench::allocations.load();
    long frames = 0;
    for (auto _ : state) {
        world.Frame(engine::World::kHeadlessFrame);
        ++frames;
    }
    state.counters["allocs/frame"] =
        static_cast<double>(bench::allocations.load() - before) / static_cast<double>(frames);
    if (visited) state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(BM_Frame<Idle, false>)->Arg(1000)->Arg(10000)->Name("Frame/idle_behaviours");
BENCHMARK(BM_Frame<Ticking, true>)->Arg(1000)->Arg(10000)->Name("Frame/update_behaviours");
BENCHMARK(BM_Frame<Waiting, true>)->Arg(1000)->Arg(10000)->Name("Frame/routine_resumptions");

}  // namespace

BENCHMARK_MAIN();

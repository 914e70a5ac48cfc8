// Frame cost of the gun shop with the shipped catalogue: every frame reads
// the balances and the five levels of the gun on show from the store and
// moves the property bars. Heap allocations per frame should be 0.
#include <benchmark/benchmark.h>

#include <memory>

#include "app/GameSession.h"
#include "bench/support/AllocationCounter.h"
#include "engine/store/ProgressStore.h"
#include "engine/store/StoreBackend.h"
#include "game/core/GameConstantsLocal.h"

namespace {

constexpr int kShopScene = 4;

void BM_ShopFrame(benchmark::State& state) {
    engine::Log storeLog;
    longshot::GameSession::Options options;
    options.contentDir = LONGSHOT_CONTENT_DIR;
    longshot::GameSession session(options,
                                  std::make_unique<engine::ProgressStore>(
                                      std::make_unique<engine::MemoryStoreBackend>(), storeLog));
    engine::World& world = session.world();
    // Mission 38's recommendation is owned and short of its requirement: the
    // notice stands and the upgrade bars lead the bars.
    GameConstantsLocal::Of(world).LevelNo = 38;
    session.store().SetInt("Warden", 1);
    session.store().SetInt("WardenScope", 1);
    session.store().SetInt("CurrentCash", 12345);
    if (!world.scenes().LoadSceneNow(kShopScene)) {
        state.SkipWithError("the shop scene was refused");
        return;
    }
    world.Step(10);  // past the opening and the first text changes
    const long before = bench::allocations.load();
    long frames = 0;
    for (auto _ : state) {
        world.Frame(engine::World::kHeadlessFrame);
        ++frames;
    }
    state.counters["allocs/frame"] =
        static_cast<double>(bench::allocations.load() - before) / static_cast<double>(frames);
}

BENCHMARK(BM_ShopFrame)->Name("Shop/frame");

}  // namespace

BENCHMARK_MAIN();

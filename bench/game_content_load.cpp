// Load time of the shipped mission scene: the scene file and its 50 mission
// files parsed, built dormant, references resolved and every template tried.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "app/GameSession.h"
#include "engine/content/SceneLoader.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"

namespace {

void BM_LoadMissionScene(benchmark::State& state) {
    engine::TypeRegistry registry;
    longshot::RegisterAllTypes(registry);
    engine::World world;
    world.SetRegistry(&registry);
    const std::string path = std::string(LONGSHOT_CONTENT_DIR) + "/scenes/mission.json";
    size_t objects = 0;
    for (auto _ : state) {
        engine::Scene scene;
        std::string error;
        if (!engine::SceneLoader(world, registry).LoadFile(path, scene, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        state.PauseTiming();
        objects = world.objectCount();
        const std::vector<engine::Transform*> roots = scene.roots;
        for (auto it = roots.rbegin(); it != roots.rend(); ++it)
            world.DiscardStaged((*it)->gameObject());
        state.ResumeTiming();
    }
    state.counters["objects"] = static_cast<double>(objects);
}
BENCHMARK(BM_LoadMissionScene)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

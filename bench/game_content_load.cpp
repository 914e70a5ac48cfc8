// The content loader: load time of the shipped mission scene, throughput on
// a generated 10 MB scene of nested objects, components, references and
// template instances, and the time a deep chain takes to load or be refused.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/content/Registry.h"
#include "engine/content/SceneLoader.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "game/GameTypes.h"

namespace {

// A component with the kinds of field scenes use.
struct Part : engine::Behaviour {
    int count = 0;
    float speed = 0.0f;
    std::string label;
    glm::vec3 offset{0.0f};
    engine::Ref<engine::GameObject> target;
    std::vector<engine::Ref<engine::Transform>> points;
};

struct Loader {
    engine::TypeRegistry registry;
    engine::World world;
    Loader() {
        RegisterAllTypes(registry);
        // A bench-only type beside the game's, with the kinds of field scenes use.
        registry.Register<Part>("Part")
            .Field("count", &Part::count)
            .Field("speed", &Part::speed)
            .Field("label", &Part::label)
            .Field("offset", &Part::offset)
            .Field("target", &Part::target)
            .Field("points", &Part::points);
        world.SetRegistry(&registry);
    }

    // Loads `text` dormant and removes what it built; false if refused.
    bool Load(benchmark::State& state, const std::string& text) {
        engine::Scene scene;
        std::vector<engine::GameObject*> roots;
        std::string error;
        const bool ok = engine::SceneLoader(world, registry)
                            .LoadText(text, "generated.json", scene, error, &roots);
        state.PauseTiming();
        engine::SceneLoader(world, registry).DiscardDormant(roots);
        state.ResumeTiming();
        return ok;
    }
};

// Groups of a dozen objects three levels deep, each part pointing at its
// group by id and at two points by path, and a crate template instanced in
// every group, until the text is `bytes` long.
std::string GeneratedScene(size_t bytes) {
    std::string s = R"({"name": "Generated", "templates": {"Crate": {"name": "Crate", "children": [
        {"name": "Lid", "components": [{"type": "Part", "fields": {"count": 1, "target": "."}}]},
        {"name": "Body", "components": [{"type": "Part", "fields": {"points": ["./Lid"]}}]}]}},
        "objects": [)";
    for (int g = 0; s.size() < bytes; ++g) {
        const std::string group = "Group" + std::to_string(g);
        if (g > 0) s += ",\n";
        s += R"({"name": ")" + group + R"(", "id": "g)" + std::to_string(g) +
             R"(", "position": [)" + std::to_string(g % 97) + R"(, 0, 12.5], "children": [)";
        for (int i = 0; i < 4; ++i) {
            if (i > 0) s += ", ";
            s += R"({"name": "Point)" + std::to_string(i) + R"(", "rotation": [0, 90, 0]})";
        }
        for (int i = 0; i < 4; ++i) {
            s += R"(, {"name": "Unit)" + std::to_string(i) + R"(", "layer": 13, "children": [
                {"name": "Body", "components": [{"type": "Part", "fields": {"count": )" +
                 std::to_string(i) +
                 R"(, "speed": 3.5, "label": "unit body", "offset": [0.25, 1.5, 0],
                 "target": "#g)" +
                 std::to_string(g) + R"(", "points": [")" + group + R"(/Point0", ")" + group +
                 R"(/Point3"]}}]},
                {"name": "Head", "position": [0, 1.7, 0]}]})";
        }
        s += R"(, {"instance": "Crate", "position": [1, 0, 1]}]})";
    }
    return s + "]}";
}

void BM_LoadGeneratedScene(benchmark::State& state) {
    Loader loader;
    const std::string text = GeneratedScene(static_cast<size_t>(state.range(0)) << 20);
    for (auto _ : state) {
        if (!loader.Load(state, text)) {
            state.SkipWithError("the generated scene was refused");
            return;
        }
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_LoadGeneratedScene)->Arg(10)->Unit(benchmark::kMillisecond)->Name("Loader/10MB");

// The parse alone, for how much of the load it is.
void BM_ParseGeneratedScene(benchmark::State& state) {
    const std::string text = GeneratedScene(static_cast<size_t>(state.range(0)) << 20);
    for (auto _ : state) {
        engine::Json doc;
        std::string error;
        if (!engine::ParseContentJson(text, "generated.json", doc, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        benchmark::DoNotOptimize(doc);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ParseGeneratedScene)->Arg(10)->Unit(benchmark::kMillisecond)->Name("Parse/10MB");

// A chain of objects each inside the one before: 256 levels load, deeper
// ones are refused; none of it may take long.
void BM_DeepChain(benchmark::State& state) {
    Loader loader;
    std::string open, close;
    for (int i = 0; i < state.range(0); ++i) {
        open += R"({"name": "L", "children": [)";
        close += "]}";
    }
    const std::string text = R"({"objects": [)" + open + close + "]}";
    bool loaded = false;
    for (auto _ : state) loaded = loader.Load(state, text);
    state.SetLabel(loaded ? "loaded" : "refused");
}
BENCHMARK(BM_DeepChain)
    ->Arg(256)
    ->Arg(2000)
    ->Arg(12000)
    ->Unit(benchmark::kMicrosecond)
    ->Name("Loader/chain_depth");

void BM_LoadMissionScene(benchmark::State& state) {
    Loader loader;
    engine::World& world = loader.world;
    const std::string path = std::string(LONGSHOT_CONTENT_DIR) + "/scenes/mission.json";
    size_t objects = 0;
    for (auto _ : state) {
        engine::Scene scene;
        std::string error;
        if (!engine::SceneLoader(world, loader.registry).LoadFile(path, scene, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        state.PauseTiming();
        objects = world.objectCount();
        engine::SceneLoader(world, loader.registry).DiscardDormant(scene);
        state.ResumeTiming();
    }
    state.counters["objects"] = static_cast<double>(objects);
}
BENCHMARK(BM_LoadMissionScene)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

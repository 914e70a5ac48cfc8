// Navigation mesh: bake of a 200 x 200 m map with obstacles, loading it back
// from the cache, and the queries route movement makes (goal for a path
// across the map: median below 20 µs).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "bench/support/MallocCounter.h"
#include "engine/navigation/NavMesh.h"

namespace {

using engine::NavMesh;
using engine::NavMeshInput;
using engine::PathStatus;

// Half the side of the floor: obstacles, path ends and query points all draw their coordinates
// from it, so changing it rescales the whole benchmark.
constexpr float kHalf = 100.0f;  // the map is 200 x 200 m

// Floor plus 400 boxes, 1–4 m across and 1–3 m high, from a fixed seed.
NavMeshInput Map() {
    NavMeshInput in;
    const glm::vec3 a(-kHalf, 0, -kHalf), b(kHalf, 0, -kHalf), c(kHalf, 0, kHalf),
        d(-kHalf, 0, kHalf);
    in.walkable.AddTriangle(a, d, c);
    in.walkable.AddTriangle(a, c, b);
    // The seed is fixed, so each call in one build gives the same map, and the bake, the cache and
    // the queries all work on the same obstacles.
    std::mt19937 random(1234);
    std::uniform_real_distribution<float> place(-kHalf + 5, kHalf - 5), size(0.5f, 2.0f),
        height(0.5f, 1.5f), turn(0.0f, 3.14159f);
    for (int i = 0; i < 400; ++i) {
        const glm::vec3 half(size(random), height(random), size(random));
        // Using half.y as the height stands each box on the floor. Centres stay within 95 m, and a
        // turned box reaches at most about 2.8 m from its centre, so none sticks out past the 100
        // m edge.
        const glm::vec3 at(place(random), half.y, place(random));
        in.obstacles.AddBox(at, half, glm::angleAxis(turn(random), glm::vec3(0, 1, 0)));
    }
    return in;
}

// Baked on the first call, then shared by the query benchmarks. The library may run a benchmark
// function several times to settle its iteration count, and the static keeps those runs from
// baking again. Callers fetch it before their timed loop.
const NavMesh& Mesh() {
    static NavMesh mesh = [] {
        NavMesh m;
        m.Bake(Map());
        return m;
    }();
    return mesh;
}

// Pairs of points on the mesh at least 150 m apart: paths across the map.
std::vector<std::pair<glm::vec3, glm::vec3>> Crossings(const NavMesh& mesh, int n) {
    std::mt19937 random(99);
    std::uniform_real_distribution<float> coord(-kHalf + 2, kHalf - 2);
    std::vector<std::pair<glm::vec3, glm::vec3>> pairs;
    // Draws and rejects until n pairs pass, with the cheap distance test first. Coordinates reach
    // 98 m, so opposite corners are about 277 m apart; a point at the centre is at most about 139
    // m from any other and is rejected. A minimum distance above 277 m would make this loop
    // endless.
    while (static_cast<int>(pairs.size()) < n) {
        const glm::vec3 p(coord(random), 0, coord(random)), q(coord(random), 0, coord(random));
        if (glm::distance(p, q) < 150.0f || !mesh.IsOnNavMesh(p, 0.1f) ||
            !mesh.IsOnNavMesh(q, 0.1f))
            continue;
        // Only the status is used: it drops pairs whose ends are both on the mesh but not joined
        // by a complete path.
        glm::vec3 corners[2];
        int count = 0;
        if (mesh.CalculatePath(p, q, corners, 2, count) != PathStatus::Complete) continue;
        pairs.emplace_back(p, q);
    }
    return pairs;
}

void BM_BakeMap(benchmark::State& state) {
    const NavMeshInput input = Map();
    int polygons = 0;
    for (auto _ : state) {
        NavMesh mesh;
        benchmark::DoNotOptimize(mesh.Bake(input));
        polygons = mesh.PolygonCount();
    }
    state.counters["polygons"] = polygons;
}
BENCHMARK(BM_BakeMap)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_LoadMapFromCache(benchmark::State& state) {
    const NavMeshInput input = Map();
    const auto dir = std::filesystem::temp_directory_path() /
                     ("longshot-bench-navcache-" + std::to_string(::getpid()));
    // This untimed call fills the cache for the same input that the timed loop asks for.
    NavMesh warm;
    warm.BakeOrLoad(input, dir);
    bool fromCache = true;
    for (auto _ : state) {
        NavMesh mesh;
        // One miss makes the flag false for good, and && then skips the remaining loads, so the
        // run must end as an error and not as a time.
        fromCache = fromCache && mesh.BakeOrLoad(input, dir).loadedFromCache;
    }
    std::filesystem::remove_all(dir);
    if (!fromCache) state.SkipWithError("the cache was not used");
}
BENCHMARK(BM_LoadMapFromCache)->Unit(benchmark::kMillisecond);

// One query per iteration, each timed on its own so the per-query median and
// 95th percentile can be reported beside the mean.
void BM_PathAcrossMap(benchmark::State& state) {
    const NavMesh& mesh = Mesh();
    const auto pairs = Crossings(mesh, 64);
    glm::vec3 corners[64];
    std::vector<double> samples;
    // Room for 4,194,304 samples is taken before the malloc count starts, and the size check in
    // the loop stops push_back from growing the vector. Later iterations still count in the mean,
    // but not in the percentiles.
    samples.reserve(1 << 22);
    std::size_t next = 0;
    long cornerTotal = 0;
    const long before = bench::mallocs;
    for (auto _ : state) {
        const auto& [from, to] = pairs[next++ % pairs.size()];
        int count = 0;
        const auto t0 = std::chrono::steady_clock::now();
        const PathStatus status = mesh.CalculatePath(from, to, corners, 64, count);
        const auto t1 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(status);
        cornerTotal += count;
        if (samples.size() < samples.capacity())
            samples.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    }
    const long allocs = bench::mallocs - before;
    std::sort(samples.begin(), samples.end());
    if (!samples.empty()) {
        // With 1,000 samples these are indexes 500 and 950. Rounding down keeps both below the
        // size of a non-empty list.
        state.counters["median_us"] = samples[samples.size() / 2];
        state.counters["p95_us"] = samples[samples.size() * 95 / 100];
    }
    state.counters["corners"] =
        static_cast<double>(cornerTotal) / static_cast<double>(state.iterations());
    state.counters["allocs/iter"] =
        static_cast<double>(allocs) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_PathAcrossMap)->Unit(benchmark::kMicrosecond)->Repetitions(5);

void BM_IsOnNavMesh(benchmark::State& state) {
    const NavMesh& mesh = Mesh();
    std::mt19937 random(5);
    std::uniform_real_distribution<float> coord(-kHalf, kHalf);
    // Drawn ahead so that the generator is not timed. Nothing is filtered as in Crossings, so
    // points may fall inside obstacles.
    std::vector<glm::vec3> points(256);
    for (auto& p : points) p = {coord(random), 0, coord(random)};
    std::size_t i = 0;
    const long before = bench::mallocs;
    for (auto _ : state) benchmark::DoNotOptimize(mesh.IsOnNavMesh(points[i++ % 256], 0.5f));
    state.counters["allocs/iter"] =
        static_cast<double>(bench::mallocs - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_IsOnNavMesh);

// Route movement's "is the way ahead blocked" check: a few metres ahead.
void BM_NavMeshRaycast(benchmark::State& state) {
    const NavMesh& mesh = Mesh();
    const auto pairs = Crossings(mesh, 64);
    std::size_t i = 0;
    const long before = bench::mallocs;
    for (auto _ : state) {
        const auto& [from, to] = pairs[i++ % pairs.size()];
        // The ray ends 5 m along the straight line to the goal. Crossings keeps its pairs at least
        // 150 m apart, so normalize never gets a zero vector.
        benchmark::DoNotOptimize(mesh.Raycast(from, from + glm::normalize(to - from) * 5.0f));
    }
    state.counters["allocs/iter"] =
        static_cast<double>(bench::mallocs - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_NavMeshRaycast);

}  // namespace

BENCHMARK_MAIN();

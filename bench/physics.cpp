// Physics world: all-hits rays against 500 colliders, nearest-hit rays, the
// free-space probe, and a steady-state fixed step of a mission-sized scene,
// each with its heap allocations (target 0).
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "bench/support/MallocCounter.h"
#include "engine/physics/PhysicsWorld.h"

namespace {

using engine::ColliderId;
using engine::ColliderSettings;
using engine::kAllLayers;
using engine::PhysicsWorld;
using engine::RaycastHit;
using engine::RigidBodySettings;

// Fifty steps make one simulated second.
constexpr float kStep = 0.02f;

// Sets only the id, the place and the layer; the other settings keep their defaults, and callers
// change those they need, as the trigger volumes do with isTrigger.
ColliderSettings At(std::uint64_t userId, glm::vec3 position, int layer = 0) {
    ColliderSettings s;
    s.userId = userId;
    s.position = position;
    s.layer = layer;
    return s;
}

// The caller reads the malloc count after its setup and just before the timed loop. The difference
// is worked out before the counter's map entry is made, so that entry's own allocation stays out
// of the figure.
void ReportAllocations(benchmark::State& state, long before) {
    state.counters["allocs/iter"] =
        static_cast<double>(bench::mallocs - before) / static_cast<double>(state.iterations());
}

// 500 boxes in a row, every one of them on the ray.
void BM_RaycastAll500InARow(benchmark::State& state) {
    PhysicsWorld world;
    // Centres run from x = 2 to x = 1000 with 1 m gaps between the boxes, so the ray of 1100 m
    // passes the far face of the last one at 1000.5. Layers cycle through 0 to 31, which makes the
    // mask matter: with fewer than all layers some boxes would drop out.
    for (int i = 0; i < 500; ++i)
        world.CreateBox(At(static_cast<std::uint64_t>(i), {2.0f * i + 2.0f, 0, 0}, i % 32),
                        glm::vec3(0.5f));
    std::vector<RaycastHit> hits;
    // More room than the 500 expected hits, so the result list need not grow while allocations are
    // counted.
    hits.reserve(512);
    world.RaycastAll({0, 0, 0}, {1, 0, 0}, 1100, kAllLayers, hits);  // grows Bullet's ray stack
    long total = 0;
    const long before = bench::mallocs;
    for (auto _ : state) total += world.RaycastAll({0, 0, 0}, {1, 0, 0}, 1100, kAllLayers, hits);
    ReportAllocations(state, before);
    state.counters["hits"] = static_cast<double>(total) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_RaycastAll500InARow)->Unit(benchmark::kMicrosecond);

// 500 boxes, spheres and capsules scattered over 100 x 100 m, and 64 rays
// across the field at shooting height.
struct Field {
    PhysicsWorld world;
    std::vector<std::pair<glm::vec3, glm::vec3>> rays;  // origin, direction

    // Shape cycles with i % 3 and layer with i % 32. The two share no factor, so each layer gets
    // boxes, spheres and capsules. The seed is fixed, so the benchmarks that build a Field measure
    // the same scene.
    Field() {
        std::mt19937 random(42);
        std::uniform_real_distribution<float> place(-50, 50), size(0.3f, 1.5f), height(0, 2);
        for (int i = 0; i < 500; ++i) {
            const ColliderSettings s = At(static_cast<std::uint64_t>(i),
                                          {place(random), height(random), place(random)}, i % 32);
            switch (i % 3) {
                case 0:
                    world.CreateBox(s, glm::vec3(size(random)));
                    break;
                case 1:
                    world.CreateSphere(s, size(random));
                    break;
                case 2:
                    world.CreateCapsule(s, size(random) * 0.5f, 2.0f);
                    break;
            }
        }
        for (int i = 0; i < 64; ++i) {
            // Rays start 10 m outside the area where colliders are placed, so none begins inside a
            // collider. The stored direction is the whole offset to the far side, 120 to about 156
            // m long, and not a unit vector.
            const glm::vec3 from(-60, 1, place(random));
            const glm::vec3 to(60, 1, place(random));
            rays.emplace_back(from, to - from);
        }
        // The first query grows Bullet's ray stack once; measure after it.
        std::vector<RaycastHit> hits;
        for (const auto& [origin, direction] : rays)
            world.RaycastAll(origin, direction, 130, kAllLayers, hits);
    }
};

void BM_RaycastAllAcrossAField(benchmark::State& state) {
    Field field;
    std::vector<RaycastHit> hits;
    hits.reserve(512);
    long total = 0;
    std::size_t i = 0;
    const long before = bench::mallocs;
    for (auto _ : state) {
        // Takes the 64 rays in turn, so the figures are an average over near and far misses and
        // hits, not the cost of one lucky ray.
        const auto& [origin, direction] = field.rays[i++ % field.rays.size()];
        total += field.world.RaycastAll(origin, direction, 130, kAllLayers, hits);
    }
    ReportAllocations(state, before);
    state.counters["hits"] = static_cast<double>(total) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_RaycastAllAcrossAField)->Unit(benchmark::kMicrosecond);

void BM_RaycastNearestAcrossAField(benchmark::State& state) {
    Field field;
    std::size_t i = 0;
    const long before = bench::mallocs;
    for (auto _ : state) {
        const auto& [origin, direction] = field.rays[i++ % field.rays.size()];
        RaycastHit hit;
        // The result is handed to DoNotOptimize because nothing else reads it, and the compiler
        // could otherwise drop work it can prove unused.
        benchmark::DoNotOptimize(field.world.Raycast(origin, direction, 130, kAllLayers, &hit));
    }
    ReportAllocations(state, before);
}
BENCHMARK(BM_RaycastNearestAcrossAField)->Unit(benchmark::kMicrosecond);

void BM_FreeSpaceProbe(benchmark::State& state) {
    Field field;
    // These ids belong to nothing in the field, whose colliders are numbered 0 to 499, so no
    // collider there matches the list.
    const std::uint64_t own[] = {1000, 1001};
    std::size_t i = 0;
    const long before = bench::mallocs;
    for (auto _ : state) {
        const auto& [origin, direction] = field.rays[i++ % field.rays.size()];
        benchmark::DoNotOptimize(field.world.FreeSpaceProbe(origin, direction, 0.5f, own));
    }
    ReportAllocations(state, before);
}
BENCHMARK(BM_FreeSpaceProbe);

// A mission-sized scene: a floor, 1,500 static props, 30 bodies settled on the
// floor, and 5 trigger volumes each with a kinematic visitor pacing through it.
// Measures one fixed step plus draining its events, once everything settled.
void BM_StepMissionScene(benchmark::State& state) {
    PhysicsWorld world;
    // The floor's top is at y = 0, and the props, 2 m tall and centred at y = 1, stand on it. Ids
    // are kept in separate ranges: props 1 to 1500, spheres from 2000, triggers from 4000 and
    // visitors from 5000.
    world.CreateBox(At(0, {0, -0.5f, 0}), {100, 0.5f, 100});
    std::mt19937 random(7);
    std::uniform_real_distribution<float> place(-95, 95);
    for (int i = 0; i < 1500; ++i)
        world.CreateBox(At(static_cast<std::uint64_t>(i + 1), {place(random), 1, place(random)}),
                        glm::vec3(0.5f, 1, 0.5f));
    for (int i = 0; i < 30; ++i)
        world.CreateSphere(At(static_cast<std::uint64_t>(2000 + i), {-30.0f + 2.0f * i, 3, 120}),
                           0.4f, RigidBodySettings{});
    // A second floor for the spheres, away from the props, whose z stays within 95. It must exist
    // before the first step, or the spheres would have nothing to land on. They sit 2 m apart with
    // a radius of 0.4, so they do not touch each other.
    world.CreateBox(At(3000, {0, -0.5f, 120}), {40, 0.5f, 5});
    std::vector<ColliderId> visitors;
    RigidBodySettings kinematic;
    // Visitors are moved by SetPose and have no floor under them: the main one ends at z = -100
    // and they pace at -120. As dynamic bodies they would fall.
    kinematic.isKinematic = true;
    for (int i = 0; i < 5; ++i) {
        ColliderSettings trigger = At(static_cast<std::uint64_t>(4000 + i), {20.0f * i, 1, -120});
        trigger.isTrigger = true;
        world.CreateBox(trigger, glm::vec3(2));
        visitors.push_back(world.CreateCapsule(
            At(static_cast<std::uint64_t>(5000 + i), {20.0f * i, 0, -120}), 0.3f, 1.8f, kinematic));
    }
    std::vector<engine::ContactEvent> events;
    events.reserve(256);
    long step = 0;
    // Poses are set before the step so that it sees the new overlaps, and the events are drained
    // after it. Draining on each call, during settling too, keeps old events out of the measured
    // count. The step number runs on from settling into the timed loop, so the visitors do not
    // jump; a full swing takes about 126 steps. Triggers are 20 m apart, so each visitor meets
    // only its own.
    auto advance = [&] {
        // Visitors walk 6 m to and fro through their trigger, in and out.
        const float x = 4.0f * std::sin(static_cast<float>(step++) * 0.05f);
        for (int i = 0; i < 5; ++i)
            world.SetPose(visitors[i], {20.0f * i + x, 0, -120}, glm::quat(1, 0, 0, 0));
        world.Step(kStep);
        events.clear();
        world.DrainEvents(events);
    };
    // 400 steps are 8 simulated seconds.
    for (int i = 0; i < 400; ++i) advance();  // bodies land and fall asleep
    long eventCount = 0;
    const long before = bench::mallocs;
    for (auto _ : state) {
        advance();
        eventCount += static_cast<long>(events.size());
    }
    ReportAllocations(state, before);
    state.counters["events/step"] =
        static_cast<double>(eventCount) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_StepMissionScene)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

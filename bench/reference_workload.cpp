// The reference workload, built exactly as specified so it can be compared
// with other engines running the same scene, and the same work done by a
// plain loop with no engine: the floor the engine's cost is measured against.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <limits>
#include <string>

#include <glm/glm.hpp>

#include "bench/support/AllocationCounter.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/ui/Text.h"

namespace {

// Adds the frame time, compares it with 900, and every 60th call (staggered
// by index) shows it as "mm:ss" in its own text.
class ClockText : public engine::Behaviour {
public:
    int index = 0;
    float elapsed = 0.0f;
    int calls = 0;
    bool over = false;
    engine::Text* text = nullptr;
    char buffer[8] = {};

    // Update uses the pointer without a check, so the object must already have its Text when this
    // wakes; Workload adds the Text first.
    void Awake() override { text = gameObject().GetComponent<engine::Text>(); }
    void Update() override {
        elapsed += time().deltaTime;
        over = elapsed > 900.0f;
        // Indexes 0 to 59 spread the work so that one of the 60 clocks writes per frame. Index 0
        // writes on its first update; index 7 writes when calls is 53, since 53 + 7 = 60.
        if ((calls++ + index) % 60 != 0) return;
        int s = static_cast<int>(elapsed);
        // The remainder keeps the minutes to two digits, so the text and its terminator take 6 of
        // the 8 bytes. At 6,005 s, which is 100 minutes and 5 seconds, it shows "00:05".
        std::snprintf(buffer, sizeof buffer, "%02d:%02d", (s / 60) % 100, s % 60);
        text->SetText(buffer);
    }
};

// One nearest-hit ray per physics step.
class RayCaster : public engine::Behaviour {
public:
    glm::vec3 direction{0.0f};
    long hits = 0;
    long obstacleHits = 0;
    engine::PhysicsSystem* physics = nullptr;

    void Awake() override { physics = &engine::PhysicsSystem::Of(world()); }
    void FixedUpdate() override {
        engine::PhysicsHit hit;
        if (physics->Raycast(transform().position(), direction, 60.0f, engine::kAllLayers, &hit)) {
            ++hits;
            // Matches the name Workload gives its boxes; renaming them there would leave this
            // count at zero without any error.
            if (hit.transform->gameObject().name == "Obstacle") ++obstacleHits;
        }
    }
};

struct Workload {
    engine::World world;
    // Points at components that live in the world, so the pointers hold only as long as it does.
    std::vector<RayCaster*> casters;

    Workload() {
        // The idle tree is 1,551 objects: the root, 50 groups and 1,500 items, none given a
        // component here.
        engine::GameObject& root = world.CreateGameObject("Idle");
        for (int g = 0; g < 50; ++g) {
            engine::GameObject& group = world.CreateGameObject("Group", &root.transform());
            for (int i = 0; i < 30; ++i) world.CreateGameObject("Item", &group.transform());
        }
        for (int i = 0; i < 60; ++i) {
            engine::GameObject& go = world.CreateGameObject("Clock");
            go.AddComponent<engine::Text>();
            go.AddComponent<ClockText>().index = i;
        }
        // Colliders take their size when they wake: add them to an inactive
        // object, size them, then switch it on.
        auto box = [&](const char* name, glm::vec3 center, glm::vec3 halfExtents) {
            engine::GameObject& o = world.CreateGameObject(name);
            o.SetActive(false);
            o.transform().SetPosition(center);
            // The collider takes full size, not half extents, hence the doubling: the floor
            // becomes 100 x 1 x 100 with its top at y = 0.
            o.AddComponent<engine::BoxCollider>().size = 2.0f * halfExtents;
            o.SetActive(true);
        };
        box("Floor", {0.0f, -0.5f, 0.0f}, {50.0f, 0.5f, 50.0f});
        const glm::vec3 obstacles[] = {{3, 1, 0}, {-3, 1, 2}, {0, 1, -4}, {5, 1, 5}, {-6, 1, -6}};
        for (const glm::vec3& p : obstacles) box("Obstacle", p, {1.0f, 1.0f, 1.0f});
        for (int i = 0; i < 30; ++i) {
            float a = 2.0f * 3.14159265358979f * static_cast<float>(i) / 30.0f;
            engine::GameObject& go = world.CreateGameObject("Caster");
            go.transform().SetPosition({10.0f * std::cos(a), 3.0f, 10.0f * std::sin(a)});
            auto& c = go.AddComponent<RayCaster>();
            // Casters stand on a circle of radius 10 at height 3 and aim inwards. The shallow rays
            // reach the floor after 12 m, just past the centre, and the steep ones after 3.75 m.
            // Both are well within the 60 m range, so each ray hits the floor if no obstacle is in
            // its way.
            float t = i % 2 == 0 ? -0.25f : -0.8f;
            c.direction = glm::normalize(glm::vec3(-std::cos(a), t, -std::sin(a)));
            casters.push_back(&c);
        }
        world.Step(120);  // warm: starts, list growth, first texts
    }

    // Totals since the world was built, warm-up included; Run reads them before and after its loop
    // and uses the difference.
    void Counts(long& hits, long& obstacleHits) const {
        hits = obstacleHits = 0;
        for (const RayCaster* c : casters) {
            hits += c->hits;
            obstacleHits += c->obstacleHits;
        }
    }
};

// The workload's work and nothing else: the same 60 clocks with their texts,
// the same 30 rays against the same six boxes once per 0.02 s step, the
// same clock arithmetic. The 1,551 idle objects cost nothing here, as they
// should in any engine.
class RawWorkload {
public:
    long hits = 0;
    long obstacleHits = 0;
    double fixedTime = 0.0;

    RawWorkload() {
        boxes_[0] = Box::Around({0.0f, -0.5f, 0.0f}, {50.0f, 0.5f, 50.0f}, false);
        const glm::vec3 obstacles[] = {{3, 1, 0}, {-3, 1, 2}, {0, 1, -4}, {5, 1, 5}, {-6, 1, -6}};
        for (int i = 0; i < 5; ++i)
            boxes_[i + 1] = Box::Around(obstacles[i], glm::vec3(1.0f), true);
        for (int i = 0; i < 30; ++i) {
            float a = 2.0f * 3.14159265358979f * static_cast<float>(i) / 30.0f;
            float t = i % 2 == 0 ? -0.25f : -0.8f;
            casters_[i].origin = {10.0f * std::cos(a), 3.0f, 10.0f * std::sin(a)};
            casters_[i].direction = glm::normalize(glm::vec3(-std::cos(a), t, -std::sin(a)));
        }
        for (int i = 0; i < 60; ++i) clocks_[i].index = i;
        for (int i = 0; i < 120; ++i) Frame(1.0f / 60.0f);  // as the engine's warm-up
        hits = obstacleHits = 0;
    }

    void Frame(float seconds) {
        accumulator_ += seconds;
        while (accumulator_ + 1e-7 >= kFixedStep) {
            accumulator_ -= kFixedStep;
            fixedTime += kFixedStep;
            for (const Caster& c : casters_) Cast(c);
        }
        for (Clock& c : clocks_) c.Update(seconds);
    }

private:
    static constexpr double kFixedStep = 0.02;
    static constexpr float kRayLength = 60.0f + 0.001f;  // a surface at the end still counts

    struct Box {
        glm::vec3 min, max;
        bool obstacle;
        static Box Around(glm::vec3 c, glm::vec3 half, bool obstacle) {
            return {c - half, c + half, obstacle};
        }
    };
    struct Caster {
        glm::vec3 origin{0.0f};
        glm::vec3 direction{0.0f};
    };
    struct Clock {
        int index = 0;
        float elapsed = 0.0f;
        int calls = 0;
        bool over = false;
        char buffer[8] = {};
        std::string text;

        void Update(float dt) {
            elapsed += dt;
            over = elapsed > 900.0f;
            if ((calls++ + index) % 60 != 0) return;
            int s = static_cast<int>(elapsed);
            std::snprintf(buffer, sizeof buffer, "%02d:%02d", (s / 60) % 100, s % 60);
            text.assign(buffer);
        }
    };

    // Slabs; a ray starting inside a box does not hit it.
    static float Enter(const Box& b, const Caster& c) {
        float enter = 0.0f, exit = kRayLength;
        for (int i = 0; i < 3; ++i) {
            const float inv = 1.0f / c.direction[i];
            float t0 = (b.min[i] - c.origin[i]) * inv, t1 = (b.max[i] - c.origin[i]) * inv;
            if (t0 > t1) std::swap(t0, t1);
            enter = std::max(enter, t0);
            exit = std::min(exit, t1);
        }
        return enter <= exit && enter > 0.0f ? enter : std::numeric_limits<float>::max();
    }

    void Cast(const Caster& c) {
        float nearest = std::numeric_limits<float>::max();
        const Box* hit = nullptr;
        for (const Box& b : boxes_) {
            const float t = Enter(b, c);
            if (t < nearest) {
                nearest = t;
                hit = &b;
            }
        }
        if (!hit) return;
        ++hits;
        if (hit->obstacle) ++obstacleHits;
    }

    std::array<Box, 6> boxes_{};
    std::array<Caster, 30> casters_{};
    std::array<Clock, 60> clocks_{};
    double accumulator_ = 0.0;
};

// This thread's CPU time: on a busy machine the wall clock also counts the
// time others had the core.
double CpuMicroseconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) * 1e-3;
}

// CPU microseconds per frame of the plain loop over `frames` frames.
double RawMicroseconds(float frameSeconds, long frames) {
    RawWorkload raw;
    const double start = CpuMicroseconds();
    for (long i = 0; i < frames; ++i) raw.Frame(frameSeconds);
    const double end = CpuMicroseconds();
    benchmark::DoNotOptimize(raw.hits);
    return (end - start) / static_cast<double>(frames);
}

void Run(benchmark::State& state, float frameSeconds) {
    Workload w;
    long hits0, obst0;
    w.Counts(hits0, obst0);
    double fixed0 = w.world.time().fixedTime;
    long allocs0 = bench::allocations.load();
    long frames = 0;
    const double started = CpuMicroseconds();
    for (auto _ : state) {
        w.world.Frame(frameSeconds);
        ++frames;
    }
    // Read before the counters below are filled in: they allocate.
    const long allocs1 = bench::allocations.load();
    long hits, obst;
    w.Counts(hits, obst);
    double steps = (w.world.time().fixedTime - fixed0) / w.world.time().fixedDeltaTime;
    state.counters["hits/step"] = steps > 0 ? static_cast<double>(hits - hits0) / steps : 0.0;
    state.counters["obstacle_hits/step"] =
        steps > 0 ? static_cast<double>(obst - obst0) / steps : 0.0;
    state.counters["allocs/frame"] =
        static_cast<double>(allocs1 - allocs0) / static_cast<double>(frames);
    // The same frames done by the plain loop, timed here so every run gives
    // the ratio to the floor.
    const double engineMicroseconds = (CpuMicroseconds() - started) / static_cast<double>(frames);
    const double raw = RawMicroseconds(frameSeconds, std::max(frames, 10000L));
    state.counters["raw_us"] = raw;
    state.counters["x_raw"] = raw > 0.0 ? engineMicroseconds / raw : 0.0;
}

void RunRaw(benchmark::State& state, float frameSeconds) {
    RawWorkload raw;
    const double fixed0 = raw.fixedTime;
    long frames = 0;
    for (auto _ : state) {
        raw.Frame(frameSeconds);
        ++frames;
    }
    benchmark::DoNotOptimize(raw.hits);
    const double steps = (raw.fixedTime - fixed0) / 0.02;
    state.counters["hits/step"] = steps > 0 ? static_cast<double>(raw.hits) / steps : 0.0;
    state.counters["obstacle_hits/step"] =
        steps > 0 ? static_cast<double>(raw.obstacleHits) / steps : 0.0;
}

void BM_ReferenceWorkload_60Hz(benchmark::State& state) {
    Run(state, 1.0f / 60.0f);
}
void BM_ReferenceWorkload_OneFixedStepPerFrame(benchmark::State& state) {
    Run(state, 0.02f);
}

void BM_RawLoop_60Hz(benchmark::State& state) {
    RunRaw(state, 1.0f / 60.0f);
}
void BM_RawLoop_OneFixedStepPerFrame(benchmark::State& state) {
    RunRaw(state, 0.02f);
}

BENCHMARK(BM_ReferenceWorkload_60Hz)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RawLoop_60Hz)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReferenceWorkload_OneFixedStepPerFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RawLoop_OneFixedStepPerFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

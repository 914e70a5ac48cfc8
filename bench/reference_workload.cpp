// The reference workload, built exactly as specified so it can be compared
// with other engines running the same scene.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>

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

void Run(benchmark::State& state, float frameSeconds) {
    Workload w;
    long hits0, obst0;
    w.Counts(hits0, obst0);
    double fixed0 = w.world.time().fixedTime;
    long allocs0 = bench::allocations.load();
    long frames = 0;
    for (auto _ : state) {
        w.world.Frame(frameSeconds);
        ++frames;
    }
    long hits, obst;
    w.Counts(hits, obst);
    // Steps are worked out from simulated time, because a frame need not contain exactly one. At
    // 60 Hz with a 0.02 s step there are about five steps in six frames. A very short run may
    // contain none, which the checks below turn into 0 instead of a division by zero.
    double steps = (w.world.time().fixedTime - fixed0) / w.world.time().fixedDeltaTime;
    state.counters["hits/step"] = steps > 0 ? static_cast<double>(hits - hits0) / steps : 0.0;
    state.counters["obstacle_hits/step"] =
        steps > 0 ? static_cast<double>(obst - obst0) / steps : 0.0;
    state.counters["allocs/frame"] =
        static_cast<double>(bench::allocations.load() - allocs0) / static_cast<double>(frames);
}

void BM_ReferenceWorkload_60Hz(benchmark::State& state) {
    Run(state, 1.0f / 60.0f);
}
void BM_ReferenceWorkload_OneFixedStepPerFrame(benchmark::State& state) {
    Run(state, 0.02f);
}

BENCHMARK(BM_ReferenceWorkload_60Hz)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReferenceWorkload_OneFixedStepPerFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

// The enemy overlay with 50 soldiers and 4 helicopters around the player:
// the overlay's own pass (bars over those in sight, arrows toward the
// others) and whole frames with the helicopters flying their loops, while
// the camera turns so bars become arrows and back; heap allocations per
// steady frame (bars and arrows come from pools).
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>

#include <fmt/format.h>

#include "bench/support/AllocationCounter.h"
#include "engine/content/Registry.h"
#include "engine/content/SceneLoader.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/store/ProgressStore.h"
#include "engine/store/StoreBackend.h"
#include "game/GameTypes.h"
#include "game/enemies/EnemyDisplayManager.h"

namespace {

constexpr int kSoldiers = 50;
constexpr int kHelicopters = 4;

// One helicopter as a JSON object with a leading comma, so that it can be appended after the
// objects Scene always writes. Its waypoints are child objects, and the controller's list refers
// to them by relative path.
std::string Helicopter(int i) {
    std::string waypoints, names;
    for (int w = 0; w < 4; ++w) {
        // Four points a quarter turn apart on a circle of radius 25 at height 10. Helicopter 0
        // gets (0, 10, 25), then (25, 10, 0) and so on; each further helicopter's circle is turned
        // by one radian, so their points do not coincide.
        const float a = 6.2831853f * static_cast<float>(w) / 4.0f + static_cast<float>(i);
        // Doubled braces are literal ones to fmt, single ones are placeholders. The comma is left
        // out for the first point, as JSON allows none before the first element.
        waypoints += fmt::format(R"({}{{"name": "WP{}", "position": [{:.2f}, 10, {:.2f}]}})",
                                 w ? "," : "", w, 25.0f * std::sin(a), 25.0f * std::cos(a));
        // Built in the same loop as the points, so the names in the list match the children and
        // keep their order.
        names += fmt::format(R"({}"./Waypoints/WP{}")", w ? "," : "", w);
    }
    // Numbered placeholders, because the list of paths {2} is needed before the children {3} it
    // points to. The helicopters start in a row, 20 apart: x is -30, -10, 10 and 30 for the four
    // of them.
    return fmt::format(R"(,{{"name": "Heli{0}", "position": [{1:.1f}, 12, 30], "components": [
        {{"type": "Actor", "fields": {{"Side": 1}}}}, {{"type": "HealthBase"}},
        {{"type": "AudioSource"}},
        {{"type": "NPCAttackHeli", "fields": {{"fireRate": 0.4}}}},
        {{"type": "HeliControler", "fields": {{"waypointsHoder": "./Waypoints", "waypoints": [{2}],
          "loop": true, "waypointRadius": 4, "damping": 1, "speed": 0.5,
          "startFireRadiousMin": 5, "startFireRadiousMax": 60}}}},
        {{"type": "ExplosiveObject", "fields": {{"hitPoints": 1000000, "health": "."}}}}],
      "children": [{{"name": "Waypoints", "children": [{3}]}}]}})",
                       i, -30.0f + 20.0f * static_cast<float>(i), names, waypoints);
}

// Builds the whole scene as text, so the benchmark goes through the ordinary loader and needs no
// content file. The object names matter: Load looks up "Camera" and "Hud/Overlay", and the
// overlay's fields refer to "Player", "Bar" and "Arrow".
std::string Scene() {
    std::string objects;
    for (int i = 0; i < kSoldiers; ++i) {
        // A ring round the player: about a third in front of the camera.
        const float a = 6.2831853f * static_cast<float>(i) / kSoldiers;
        // Soldiers stand 7.2 degrees apart at radius 40: number 0 at (0, 0, 40), number 25
        // opposite at z = -40. They carry Side 1 and the player Side 0. Each entry starts with a
        // comma because it follows the Hud object.
        objects += fmt::format(R"(,{{"name": "Soldier{}", "position": [{:.2f}, 0, {:.2f}],
            "components": [{{"type": "Actor", "fields": {{"Side": 1}}}},
              {{"type": "HealthBase", "fields": {{"Health": 80, "MaxHealth": 100}}}}]}})",
                               i, 40.0f * std::sin(a), 40.0f * std::cos(a));
    }
    for (int i = 0; i < kHelicopters; ++i) objects += Helicopter(i);
    // The lone {} near the end takes the soldiers and helicopters; the other braces are doubled to
    // come out as JSON. A new object written here needs doubled braces too.
    return fmt::format(R"({{
      "templates": {{
        "Bar": {{"name": "Bar", "components": [
            {{"type": "RectTransform", "fields": {{"anchorMin": [0, 0], "anchorMax": [0, 0], "sizeDelta": [60, 8]}}}},
            {{"type": "Image"}}, {{"type": "HealthBar", "fields": {{"FillImage": "./Fill"}}}}],
          "children": [{{"name": "Fill", "components": [{{"type": "RectTransform"}},
            {{"type": "Image", "fields": {{"type": "Filled", "fillMethod": "Horizontal"}}}}]}}]}},
        "Arrow": {{"name": "Arrow", "components": [
            {{"type": "RectTransform", "fields": {{"anchorMin": [0, 0], "anchorMax": [0, 0], "sizeDelta": [24, 24]}}}},
            {{"type": "Image"}}]}}
      }},
      "objects": [
        {{"name": "Player", "components": [{{"type": "Walker"}}, {{"type": "FirstPersonPlayer"}},
            {{"type": "Actor", "fields": {{"Side": 0}}}}]}},
        {{"name": "Camera", "tag": "MainCamera", "position": [0, 1.6, 0], "components": [
            {{"type": "Camera", "fields": {{"pixelWidth": 1280, "pixelHeight": 720}}}},
            {{"type": "CameraControl", "fields": {{"playerObj": "Player"}}}}]}},
        {{"name": "Hud", "components": [
            {{"type": "Canvas", "fields": {{"referenceResolution": [1280, 720]}}}},
            {{"type": "RectTransform", "fields": {{"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}}}}],
          "children": [{{"name": "Overlay", "components": [
            {{"type": "RectTransform", "fields": {{"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}}}},
            {{"type": "EnemyDisplayManager", "fields": {{"HealthPrototype": "Bar", "ArrowPrototype": "Arrow", "Player": "Player"}}}}]}}]}}
        {}
      ]}})",
                       objects);
}

// A world with the scene loaded and the two objects the benchmarks drive. Member order matters:
// the registry is declared before the world that points to it, so it is destroyed after it. The
// raw pointers belong to the world and are valid only after Load has returned true.
struct Field {
    engine::TypeRegistry registry;
    engine::World world;
    std::unique_ptr<engine::ProgressStore> store;
    EnemyDisplayManager* overlay = nullptr;
    engine::Transform* camera = nullptr;

    // Reports a failure to the benchmark state itself; on false the caller just returns without
    // entering its timed loop.
    bool Load(benchmark::State& state) {
        // Types, store and registry are in place before the text is loaded: the loader looks up
        // component types by name in this registry.
        RegisterAllTypes(registry);
        store = std::make_unique<engine::ProgressStore>(
            std::make_unique<engine::MemoryStoreBackend>(), world.log);
        world.SetStore(store.get());
        world.SetRegistry(&registry);
        auto scene = std::make_unique<engine::Scene>();
        std::string error;
        engine::SceneLoader loader(world, registry);
        // The objects are built into a separate scene first, and a refused text returns here
        // before anything is activated in the world.
        if (!loader.LoadText(Scene(), "bench_enemies.json", *scene, error)) {
            state.SkipWithError(error.c_str());
            return false;
        }
        world.scenes().ActivateScene(std::move(scene));
        world.Step(1);
        engine::GameObject* hud = world.FindByPath("Hud/Overlay");
        overlay = hud ? hud->GetComponent<EnemyDisplayManager>() : nullptr;
        engine::GameObject* cam = world.FindByPath("Camera");
        camera = cam ? &cam->transform() : nullptr;
        // A missing object would otherwise be a null pointer inside the timed loop, so a renamed
        // object in the scene text shows up here as an error.
        if (!overlay || !camera) {
            state.SkipWithError("no overlay or camera");
            return false;
        }
        // Round once, so every pool holds what the turn needs.
        for (int i = 0; i < 360; ++i) Turn(), world.Step(1);
        return true;
    }
    // A degree a frame: bars become arrows and back.
    void Turn() {
        // The yaw is read back from the camera and raised by one degree, leaving pitch and roll as
        // they are; no angle is kept here.
        const glm::vec3 e = camera->eulerAngles();
        camera->SetEulerAngles({e.x, e.y + 1.0f, e.z});
    }
    // The store is declared after the world and so is destroyed first. Detaching it here keeps the
    // world from holding a dangling pointer while it is torn down.
    ~Field() { world.SetStore(nullptr); }
};

// Calls the overlay's LateUpdate directly, without stepping the world, so the rest of the frame is
// left out. Soldiers and helicopters stay where the warm-up left them, and the camera's turn alone
// changes what is in sight.
void BM_OverlayPass(benchmark::State& state) {
    Field f;
    if (!f.Load(state)) return;
    // Read after Load, so loading the scene and the warm-up turn do not count as allocations of
    // the passes.
    long passes = 0, before = bench::allocations.load();
    for (auto _ : state) {
        f.Turn();
        f.overlay->LateUpdate();
        ++passes;
    }
    // Read before the counters are filled in: they allocate.
    const long after = bench::allocations.load();
    // The numbers of bars and arrows as the last pass left them, not an average over the turn.
    state.counters["bars"] = f.overlay->barCount();
    state.counters["arrows"] = f.overlay->arrowCount();
    state.counters["allocs/pass"] =
        passes ? static_cast<double>(after - before) / static_cast<double>(passes) : 0.0;
}
BENCHMARK(BM_OverlayPass);

// The counterpart to the overlay's pass alone: each iteration steps the whole world once, so
// helicopter flight and the other components' work are in the time as well.
void BM_FrameWithHelicopters(benchmark::State& state) {
    Field f;
    if (!f.Load(state)) return;
    long frames = 0, before = bench::allocations.load();
    for (auto _ : state) {
        f.Turn();
        f.world.Step(1);
        ++frames;
    }
    // The allocation count is on the right side, which is evaluated before the counter's entry is
    // created, so that entry does not add to it. With no frame run the result is 0 instead of a
    // division by zero.
    state.counters["allocs/frame"] =
        frames ? static_cast<double>(bench::allocations.load() - before) / frames : 0.0;
}
BENCHMARK(BM_FrameWithHelicopters);

}  // namespace

BENCHMARK_MAIN();

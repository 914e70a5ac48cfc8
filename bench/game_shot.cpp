// Cost of one player shot with the real mission content (the ray, the
// receivers it reaches, the effects seam), and heap allocations per shot
// once the ray's scratch list has grown.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "app/GameSession.h"
#include "app/MissionRun.h"
#include "bench/support/AllocationCounter.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/store/ProgressStore.h"
#include "engine/store/StoreBackend.h"
#include "game/core/ProgressKeys.h"
#include "game/player/CharacterHealth.h"
#include "kits/first_person/Weapon.h"
#include "kits/first_person/WeaponList.h"

namespace {

// Seconds of game time until the idle player stands at the first point.
constexpr int kSettleFrames = 10 * 60;

// The player's drawn gun at mission 1's first point, aimed at a soldier's
// head (who no longer dies), firing without a fire interval.
void BM_PlayerShot(benchmark::State& state, bool atHead) {
    engine::Log storeLog;
    longshot::GameSession::Options so;
    so.contentDir = LONGSHOT_CONTENT_DIR;
    longshot::GameSession session(
        so, std::make_unique<engine::ProgressStore>(std::make_unique<engine::MemoryStoreBackend>(),
                                                    storeLog));
    // A save that has seen the story: mission 1 opens at its briefing.
    session.store().SetInt(ProgressKeys::CutshotScene, 1);
    longshot::MissionRun::Options o;
    o.mission = 1;
    o.pilot = longshot::PilotMode::Idle;
    engine::World& world = session.world();
    longshot::MissionRun run(world, o);
    std::string error;
    if (!run.Start(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (int i = 0; i < kSettleFrames; ++i) run.Step();
    auto* list = world.FindObjectOfType<kit::WeaponList>();
    kit::Weapon* gun = list ? list->CurrentWeapon() : nullptr;
    CharacterHealth* target = nullptr;
    std::vector<CharacterHealth*> all;
    world.FindObjectsOfType(all);
    for (CharacterHealth* h : all)
        if (!h->IsPlayer && !h->IsAlly && !h->IsCivilian && !h->IsPrisonDoor) target = h;
    if (!gun || !target) {
        state.SkipWithError("no drawn gun or no soldier in mission 1");
        return;
    }
    target->Health = target->MaxHealth = 1e9f;
    engine::Camera* cam = engine::Camera::main(world);
    engine::Transform* aim = cam ? &cam->transform() : nullptr;
    const glm::vec3 point = target->transform().position() + glm::vec3(0, atHead ? 1.62f : 0.8f, 0);
    gun->fireRate = 0.0f;
    if (aim) aim->LookAt(point);
    long shots = 0;
    long before = 0;
    for (auto _ : state) {
        gun->bulletsLeft = 1000;
        if (shots == 1) before = bench::allocations.load();  // after the scratch list grew
        benchmark::DoNotOptimize(gun->Fire());
        ++shots;
    }
    state.counters["allocs/shot"] =
        shots > 1 ? static_cast<double>(bench::allocations.load() - before) / (shots - 1) : 0.0;
}

}  // namespace

BENCHMARK_CAPTURE(BM_PlayerShot, head, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_PlayerShot, body, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();

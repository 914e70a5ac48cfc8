// Enemy gunfire and slow motion with the real mission content: one enemy
// burst (every shot of it: aim, ray, impact or wound, tracer, sound), and a
// mission frame during a slow-motion bullet with every effect live (bursts,
// tracers, marks, the bullet), with heap allocations per frame.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "app/GameSession.h"
#include "app/MissionRun.h"
#include "bench/support/AllocationCounter.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/store/ProgressStore.h"
#include "engine/store/StoreBackend.h"
#include "game/core/ProgressKeys.h"
#include "game/enemies/NPCAttack.h"
#include "game/player/CharacterHealth.h"
#include "game/player/SlowMotionBullet.h"
#include "kits/first_person/NpcAI.h"
#include "kits/first_person/Weapon.h"
#include "kits/first_person/WeaponList.h"

namespace {

constexpr int kSettleFrames = 10 * 60;  // the idle player stands at the first point by then

struct Mission {
    engine::Log storeLog;
    std::unique_ptr<longshot::GameSession> session;
    std::unique_ptr<longshot::MissionRun> run;

    // `storedGun`: the shop's gun the mission draws (5: the first sniper rifle).
    bool Start(benchmark::State& state, int storedGun = 0) {
        longshot::GameSession::Options so;
        so.contentDir = LONGSHOT_CONTENT_DIR;
        session = std::make_unique<longshot::GameSession>(
            so, std::make_unique<engine::ProgressStore>(
                    std::make_unique<engine::MemoryStoreBackend>(), storeLog));
        session->world().store().SetInt("SelectedVehicle", storedGun);
        // A save that has seen the story: mission 1 opens at its briefing.
        session->world().store().SetInt(ProgressKeys::CutshotScene, 1);
        longshot::MissionRun::Options o;
        o.mission = 1;
        o.pilot = longshot::PilotMode::Idle;
        run = std::make_unique<longshot::MissionRun>(session->world(), o);
        std::string error;
        if (!run->Start(error)) {
            state.SkipWithError(error.c_str());
            return false;
        }
        for (int i = 0; i < kSettleFrames; ++i) run->Step();
        return true;
    }
    engine::World& world() { return session->world(); }
};

// Every soldier of the first point made unkillable and the player too.
void Harden(engine::World& world) {
    std::vector<CharacterHealth*> all;
    world.FindObjectsOfType(all);
    for (CharacterHealth* h : all) h->Health = h->MaxHealth = 1e9f;
}

// The authored soldiers fire through the cover-shooter kit; the benchmark
// stands one first-person soldier 25 m in front of the player instead.
NPCAttack* PlaceGunner(engine::World& world, engine::GameObject& player) {
    engine::GameObject& soldier = world.CreateGameObject("BenchGunner");
    soldier.layer = 13;
    soldier.transform().SetPosition(player.transform().position() +
                                    player.transform().forward() * 25.0f);
    auto& ai = soldier.AddComponent<kit::NpcAI>();
    ai.shootDelay = 1e6f;
    soldier.AddComponent<engine::AudioSource>().playOnAwake = false;
    engine::GameObject& flash = world.CreateGameObject("Flash", &soldier.transform());
    flash.transform().SetLocalPosition({0.3f, 1.4f, 0.5f});
    auto& attack = soldier.AddComponent<NPCAttack>();
    attack.muzzleFlash = &flash.AddComponent<engine::Renderer>();
    attack.firesnd = {"enemy_gunshot", 0.4f};
    attack.OnEnable();
    ai.SetEnabled(false);
    ai.target = &player.transform();
    ai.lastVisibleTargetPosition = player.transform().position();
    return &attack;
}

void BM_EnemyBurst(benchmark::State& state) {
    Mission m;
    if (!m.Start(state)) return;
    engine::World& world = m.world();
    Harden(world);
    engine::GameObject* player = m.run->player();
    if (!player) {
        state.SkipWithError("no player in mission 1");
        return;
    }
    NPCAttack* attack = PlaceGunner(world, *player);
    m.run->Step();
    attack->burstShots = 4;
    long bursts = 0, before = 0;
    for (auto _ : state) {
        if (bursts == 1) before = bench::allocations.load();
        for (int shot = 0; shot < attack->burstShots; ++shot) attack->FireOneShot();
        ++bursts;
    }
    state.counters["allocs/burst"] =
        bursts > 1 ? static_cast<double>(bench::allocations.load() - before) / (bursts - 1) : 0.0;
}

void BM_SlowMotionFrame(benchmark::State& state) {
    Mission m;
    if (!m.Start(state, 5)) return;
    engine::World& world = m.world();
    Harden(world);
    auto* list = world.FindObjectOfType<kit::WeaponList>();
    kit::Weapon* gun = list ? list->CurrentWeapon() : nullptr;
    engine::Camera* cam = engine::Camera::main(world);
    CharacterHealth* target = nullptr;
    std::vector<CharacterHealth*> all;
    world.FindObjectsOfType(all);
    for (CharacterHealth* h : all)
        if (!h->IsPlayer && !h->IsAlly && !h->IsCivilian && !h->IsPrisonDoor) target = h;
    if (!gun || !cam || !target) {
        state.SkipWithError("no drawn gun or no soldier in mission 1");
        return;
    }
    // Marks and bursts out first, then the head shot that starts the bullet.
    gun->fireRate = 0.0f;
    gun->bulletsLeft = 1000;
    cam->transform().LookAt(target->transform().position() + glm::vec3(2.0f, 0.3f, 0.0f));
    for (int i = 0; i < 20; ++i) {
        gun->Fire();
        m.run->Step();
    }
    cam->transform().LookAt(target->transform().position() + glm::vec3(0.0f, 1.62f, 0.0f));
    gun->Fire();
    if (!world.FindObjectOfType<SlowMotionBullet>()) {
        state.SkipWithError("the head shot started no slow-motion bullet");
        return;
    }
    for (int i = 0; i < 60; ++i) m.run->Step();  // the routines and lists have grown
    long frames = 0;
    const long before = bench::allocations.load();
    for (auto _ : state) {
        m.run->Step();
        ++frames;
    }
    state.counters["allocs/frame"] =
        frames ? static_cast<double>(bench::allocations.load() - before) / frames : 0.0;
    state.counters["timeScale"] = world.time().timeScale;
}

}  // namespace

BENCHMARK(BM_EnemyBurst)->Unit(benchmark::kMicrosecond);
// Within one bullet's flight and hold (about 1,400 frames at 0.1).
BENCHMARK(BM_SlowMotionFrame)->Iterations(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();

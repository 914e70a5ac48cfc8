/*
 * Runs a thrown grenade's fuse and alerts soldiers where it strikes. OnEnable stamps the start
 * time, SetFuse may replace the fuse length, and Update damages the explosive once game time
 * passes their sum. Independently, each collision starts its own alert routine, so several runs
 * can overlap.
 */
#include "game/player/GrenadeObject.h"

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsSystem.h"
#include "kits/first_person/ExplosiveObject.h"
#include "kits/first_person/NpcAI.h"

void GrenadeObject::Awake() {
    if (!explosive) explosive = GetComponent<kit::ExplosiveObject>();
    if (!explosive) log().Info("No explosive on grenade " + gameObject().Path());
}

void GrenadeObject::OnEnable() {
    startTime = static_cast<float>(time().time);
}

void GrenadeObject::SetFuse(float seconds) {
    fuseTimeAmt = seconds;
    if (world().trace)
        world().Emit(
            fmt::format("grenade: {} thrown, fuse {:.2f} s", gameObject().Path(), seconds));
}

void GrenadeObject::Update() {
    kit::ExplosiveObject* e = explosive.get();
    // The sum is worked out anew each frame and SetFuse leaves startTime alone: a grenade enabled
    // at 10 s and given a 2 s fuse goes off in the first Update after 12 s.
    if (!e || time().time <= startTime + fuseTimeAmt) return;
    // The flag limits only the trace line to one; the damage call below is repeated while the
    // grenade still updates.
    if (!exploded_ && world().trace) {
        const glm::vec3 at = transform().position();
        world().Emit(fmt::format("grenade: {} exploded at ({:.1f}, {:.1f}, {:.1f})",
                                 gameObject().Path(), at.x, at.y, at.z));
    }
    exploded_ = true;
    // More than it has left sets it off; once off it takes no more.
    e->ApplyDamage(e->hitPoints + 1.0f);
}

void GrenadeObject::OnCollisionEnter(const engine::Collision& collision) {
    ++alertRuns_;
    if (world().trace)
        world().Emit(fmt::format("grenade: {} bounced off {}, alert run {}", gameObject().Path(),
                                 collision.gameObject ? collision.gameObject->Path() : "?",
                                 alertRuns_));
    StartRoutine(CheckNearestEnemyAndActivate(alertRuns_));
}

engine::Routine GrenadeObject::CheckNearestEnemyAndActivate(int run) {
    std::vector<kit::NpcAI*> found;
    world().FindObjectsOfType(found);
    // A soldier may be destroyed during the waits, so the raw pointers become Refs before the
    // first co_await and each is tested again after its wait.
    std::vector<engine::Ref<kit::NpcAI>> enemies(found.begin(), found.end());
    const float radius = kAlertRadius;
    for (size_t index = 0; index < enemies.size(); ++index) {
        // The waits add up: ten soldiers take about 1 s on average, before frame rounding.
        // Distance is measured after each wait, from where the grenade is by then.
        co_await engine::Wait(world().random.Range(0.0f, kMaxCheckWait));
        kit::NpcAI* enemy = enemies[index].get();
        if (!enemy) continue;
        const float d = glm::distance(enemy->transform().position(), transform().position());
        if (d < radius && !enemy->huntPlayer) {
            enemy->huntPlayer = true;
            if (world().trace)
                world().Emit(fmt::format("grenade: {} sets {} hunting (run {})",
                                         gameObject().Path(), enemy->gameObject().Path(), run));
        }
    }
}

/*
 * Removes the object it sits on a fixed time after a qualifying collision, using a routine that
 * waits and then destroys.
 */
#include "game/enemies/DestroyCrashedHelicopter.h"

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsSystem.h"

void DestroyCrashedHelicopter::OnCollisionEnter(const engine::Collision& collision) {
    if (collision.gameObject && !collision.gameObject->CompareTag("CrashedHelicopter"))
        StartRoutine(WaitForDestroy());
}

engine::Routine DestroyCrashedHelicopter::WaitForDestroy() {
    co_await engine::Wait(kStay);
    // Each qualifying contact starts its own countdown, so a later one can wake when the wreck is
    // already being destroyed.
    if (gameObject().isDestroying()) co_return;
    if (world().trace)
        world().Emit(fmt::format("helicopter: wreck {} removed", gameObject().Path()));
    world().Destroy(&gameObject());
}

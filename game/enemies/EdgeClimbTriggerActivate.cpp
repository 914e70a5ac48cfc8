/*
 * Switches on another trigger's collider when something enters this one. If that collider is
 * missing or already on, nothing happens, so repeated entries add no trace lines.
 */
#include "game/enemies/EdgeClimbTriggerActivate.h"

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"

void EdgeClimbTriggerActivate::OnTriggerEnter(engine::Collider& /*other*/) {
    // Anything that enters arms it, not only the player.
    if (!triggerToActivate || triggerToActivate->enabled()) return;
    triggerToActivate->SetEnabled(true);
    world().Emit(fmt::format("trigger: {} armed {}", gameObject().Path(),
                             triggerToActivate->gameObject().Path()));
}

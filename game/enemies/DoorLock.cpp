/*
 * Disables the colliders found on the lock's game object; IsAlive is not changed here.
 */
#include "game/enemies/DoorLock.h"

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"

void DoorLock::AskCiviliansToRun() {
    std::vector<engine::Collider*> colliders;
    gameObject().GetComponents<engine::Collider>(colliders);
    for (engine::Collider* c : colliders) c->SetEnabled(false);
}

/*
 * Turns the body dynamic and under gravity on the first hit, whatever its damage, and ignores
 * later ones.
 */
#include "kits/first_person/DropOnHit.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Rigidbody.h"

namespace kit {

void DropOnHit::ApplyDamage(float /*amount*/) {
    if (dropped_) return;
    dropped_ = true;
    if (auto* body = GetComponent<engine::Rigidbody>()) {
        body->SetKinematic(false);
        body->SetUseGravity(true);
    }
}

}  // namespace kit

/*
 * A body entering the trigger and a shot both end in Detonate, which builds one blast from the
 * mine's fields, then switches the object off.
 */
#include "kits/first_person/MineExplosion.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "kits/PhysicsLayers.h"
#include "kits/first_person/ExplosiveObject.h"

namespace kit {

void MineExplosion::OnTriggerEnter(engine::Collider& other) {
    const int layer = other.gameObject().layer;
    if (layer == layer::kPlayerBody || layer == layer::kCharacters ||
        layer == layer::kPlayerSecondBody)
        Detonate();
}

void MineExplosion::ApplyDamage(float /*amount*/) {
    Detonate();
}

void MineExplosion::Detonate() {
    if (detonated_) return;
    // Set before Explode, so a blast that comes back to this mine stops at the check above instead
    // of recursing.
    detonated_ = true;
    Blast b;
    b.position = transform().position();
    b.radius = radius;
    b.damage = explosionDamage;
    b.force = explosionForce;
    Explode(world(), b, &gameObject());
    OnDetonate();
    gameObject().SetActive(false);
}

}  // namespace kit

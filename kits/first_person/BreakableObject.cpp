/*
 * Counts hit points down to a single break, after which further damage is ignored.
 */
#include "kits/first_person/BreakableObject.h"

#include "engine/core/GameObject.h"

namespace kit {

void BreakableObject::ApplyDamage(float amount) {
    if (broken_ || amount <= 0.0f) return;
    hitPoints -= amount;
    if (hitPoints > 0.0f) return;
    hitPoints = 0.0f;
    broken_ = true;
    if (brokenObject) brokenObject->SetActive(true);
    OnBreak();
    // Last, so OnBreak runs before the object is switched off.
    gameObject().SetActive(false);
}

}  // namespace kit

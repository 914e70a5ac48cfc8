#include "kits/third_person/BodyPart.h"

#include "engine/core/GameObject.h"
#include "kits/third_person/HealthBase.h"

namespace kit {

void BodyPart::Awake() {
    if (!Target) Target.Reset(gameObject().GetComponentInParent<HealthBase>());
}

void BodyPart::OnHit(const Hit& hit) {
    // Parts built in code may wake before the health above them exists.
    if (!Target) Target.Reset(gameObject().GetComponentInParent<HealthBase>());
    HealthBase* health = Target.get();
    if (!health) return;
    Hit forwarded = hit;
    forwarded.IsHead = IsHead || hit.IsHead;
    forwarded.Damage = hit.Damage * DamageScale;
    health->OnTakenHit(forwarded);
}

}  // namespace kit

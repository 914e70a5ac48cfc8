#pragma once

#include "engine/core/Behaviour.h"
#include "kits/third_person/Hit.h"

namespace kit {

class HealthBase;

// A collider of a character's body that passes hits on to its health,
// marking hits on the head.
class BodyPart : public engine::Behaviour, public HitReceiver {
public:
    engine::Ref<HealthBase> Target;  // found in the parents when not set
    bool IsHead = false;
    float DamageScale = 1.0f;

    void Awake() override;
    void OnHit(const Hit& hit) override;
};

}  // namespace kit

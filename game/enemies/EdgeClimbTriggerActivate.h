#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace engine {
class BoxCollider;
}

// Arms another trigger the first time anything enters its own.
class EdgeClimbTriggerActivate : public engine::Behaviour {
public:
    engine::Ref<engine::BoxCollider> triggerToActivate;  // off until armed

    void OnTriggerEnter(engine::Collider& other) override;
};

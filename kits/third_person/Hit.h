#pragma once

#include <glm/glm.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

namespace kit {

// What a bullet delivers to whatever it hits.
struct Hit {
    glm::vec3 Position{0.0f};
    glm::vec3 Normal{0.0f};
    float Damage = 0.0f;
    engine::Ref<engine::GameObject> Attacker;  // may be absent
    bool IsHead = false;
};

// Anything that wants the hit message: body parts, health components,
// grenades, props. Found among the components of the object that was hit.
class HitReceiver {
public:
    virtual ~HitReceiver() = default;
    virtual void OnHit(const Hit& hit) = 0;
};

// Delivers the hit message to every receiver on `target` (none required).
void SendHit(engine::GameObject& target, const Hit& hit);

}  // namespace kit

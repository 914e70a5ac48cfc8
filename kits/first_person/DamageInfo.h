#pragma once

#include <glm/glm.hpp>

#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace engine {
class Rigidbody;
}

namespace kit {

// What a shot or blast hands a character or body-part receiver.
struct DamageInfo {
    float amount = 0.0f;
    glm::vec3 direction{0.0f};         // of the attack; zero when unknown
    glm::vec3 attackerPosition{0.0f};  // world units
    engine::Ref<engine::Transform> attacker;
    bool isPlayer = false;     // dealt by the player
    bool isExplosion = false;  // dealt by a blast
    engine::Rigidbody* hitBody = nullptr;
    float bodyForce = 0.0f;
};

}  // namespace kit

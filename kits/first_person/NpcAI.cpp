#include "kits/first_person/NpcAI.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "kits/first_person/AttackHook.h"
#include "kits/first_person/FirstPersonPlayer.h"
#include "kits/first_person/Walker.h"
#include "kits/third_person/RayQueries.h"

namespace kit {

void NpcAI::Start() {
    if (!playerTransform) {
        if (auto* p = world().FindObjectOfType<FirstPersonPlayer>()) {
            playerTransform = &p->transform();
            if (!playerObj) playerObj = &p->gameObject();
            if (!FPSWalker) FPSWalker = p->walker;
        }
    }
    if (!playerObj && playerTransform) playerObj = &playerTransform->gameObject();
    nextAttack_ = time().time + shootDelay;
}

bool NpcAI::CanSee(const glm::vec3& point) const {
    const glm::vec3 eye = transform().position() + glm::vec3(0.0f, eyeHeight, 0.0f);
    const glm::vec3 to = point - eye;
    const float dist = glm::length(to);
    if (dist < 1e-4f) return true;
    engine::PhysicsHit hit;
    if (!NearestHit(world(), eye, to / dist, dist, searchMask, &gameObject(), nullptr, hit))
        return true;
    // Only the player's own colliders may stand in the way.
    return playerObj && hit.collider && BelongsTo(*hit.collider, playerObj.get());
}

void NpcAI::TurnToward(const glm::vec3& point, float dt) {
    glm::vec3 flat = point - transform().position();
    flat.y = 0.0f;
    if (glm::dot(flat, flat) < 1e-8f) return;
    const float goal = glm::degrees(std::atan2(flat.x, flat.z));
    const float yaw = transform().eulerAngles().y;
    float delta = std::fmod(goal - yaw + 540.0f, 360.0f) - 180.0f;
    const float step = turnSpeed * dt;
    if (std::abs(delta) > step) delta = delta > 0.0f ? step : -step;
    transform().SetEulerAngles({0.0f, yaw + delta, 0.0f});
}

void NpcAI::Update() {
    seesTarget_ = false;
    if (stopped_ || !playerTransform) return;
    const glm::vec3 playerPos = playerTransform->position();
    const float d = glm::length(playerPos - transform().position());
    const bool noticed = huntPlayer || playerAttacked || d < listenRange;
    if (noticed && d < attackRange) {
        const glm::vec3 eyes = playerPos + playerTransform->up() * targetEyeHeight;
        seesTarget_ = CanSee(eyes) || CanSee(playerPos + glm::vec3(0.0f, 0.5f, 0.0f));
    }
    if (!seesTarget_) {
        if (target == playerTransform.get()) target = nullptr;
        return;
    }
    target = playerTransform;
    lastVisibleTargetPosition = playerPos;
    TurnToward(playerPos, time().deltaTime);
    if (d < shootRange && time().time >= nextAttack_) {
        nextAttack_ = time().time + shootDelay;
        for (const auto& c : gameObject().components())
            if (auto* hook = dynamic_cast<AttackHook*>(c.get())) {
                hook->Fire();
                break;
            }
    }
}

void NpcAI::Stop() {
    stopped_ = true;
    target = nullptr;
    StopAllRoutines();
    SetEnabled(false);
}

}  // namespace kit

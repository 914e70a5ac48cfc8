/*
 * Picks one target a frame for an enemy, turns him toward it and fires on a timer. Update tries
 * the player first, then hands the distance found to NearestOtherSide as a limit, so another
 * character wins only by being closer. Both searches need Noticed and CanSee to agree. Stop and
 * Resume switch the whole loop through stopped_.
 */
#include "kits/first_person/NpcAI.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "kits/first_person/AttackHook.h"
#include "kits/first_person/FirstPersonPlayer.h"
#include "kits/first_person/Walker.h"
#include "kits/third_person/Actor.h"
#include "kits/third_person/Characters.h"
#include "kits/third_person/HealthBase.h"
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
    // The first attack waits a full shootDelay, even with a target already in view.
    nextAttack_ = time().time + shootDelay;
}

bool NpcAI::CanSee(const glm::vec3& point, const engine::GameObject* target) const {
    const glm::vec3 eye = transform().position() + glm::vec3(0.0f, eyeHeight, 0.0f);
    const glm::vec3 to = point - eye;
    const float dist = glm::length(to);
    // A point at the eye itself counts as seen; dividing by a length near zero below would give no
    // usable direction.
    if (dist < 1e-4f) return true;
    engine::PhysicsHit hit;
    if (!NearestHit(world(), eye, to / dist, dist, searchMask, &gameObject(), nullptr, hit))
        return true;
    // Only the target's own colliders may stand in the way.
    return target && hit.collider && BelongsTo(*hit.collider, target);
}

bool NpcAI::Noticed(float distance) const {
    return huntPlayer || playerAttacked || distance < listenRange;
}

// `within` is both limit and result: each accepted character lowers it to his own distance, so
// later ones must be closer still. It is unchanged when null is returned.
engine::Transform* NpcAI::NearestOtherSide(float& within) const {
    const Actor* own = GetComponent<Actor>();
    if (!own) return nullptr;
    engine::Transform* best = nullptr;
    const glm::vec3 me = transform().position();
    for (const Characters::Entry& e : Characters::Of(world()).All()) {
        engine::GameObject* other = e.Object.get();
        const HealthBase* health = e.Health.get();
        if (!other || other == &gameObject() || other == playerObj.get() || !health) continue;
        if (health->_isDead || health->Health <= 0.0f || !other->activeInHierarchy()) continue;
        const Actor* actor = e.Actor ? e.Actor.get() : other->GetComponent<Actor>();
        // A negative side stays out of the fight (prisoners, a door's lock).
        if (!actor || !actor->IsAlive || actor->Side == own->Side || actor->Side < 0) continue;
        const glm::vec3 at = other->transform().position();
        const float d = glm::length(at - me);
        if (d >= within || !Noticed(d)) continue;
        // Tried at eye height, then half a unit above his position, so cover that blocks only one
        // of the two lines does not hide him.
        if (!CanSee(at + glm::vec3(0.0f, targetEyeHeight, 0.0f), other) &&
            !CanSee(at + glm::vec3(0.0f, 0.5f, 0.0f), other))
            continue;
        within = d;
        best = &other->transform();
    }
    return best;
}

void NpcAI::TurnToward(const glm::vec3& point, float dt) {
    glm::vec3 flat = point - transform().position();
    flat.y = 0.0f;
    if (glm::dot(flat, flat) < 1e-8f) return;
    const float goal = glm::degrees(std::atan2(flat.x, flat.z));
    const float yaw = transform().eulerAngles().y;
    // The shortest signed turn. From yaw 350 to goal 10, fmod(200, 360) - 180 gives +20 rather
    // than -340. Adding 540 keeps the sum from going negative for yaws up to 360.
    float delta = std::fmod(goal - yaw + 540.0f, 360.0f) - 180.0f;
    const float step = turnSpeed * dt;
    if (std::abs(delta) > step) delta = delta > 0.0f ? step : -step;
    transform().SetEulerAngles({0.0f, yaw + delta, 0.0f});
}

void NpcAI::Update() {
    // Saved before the flag is cleared, because the branch for no target needs to know what last
    // frame's target was.
    const bool hadCharacter = targetsCharacter_;
    seesTarget_ = false;
    targetsCharacter_ = false;
    if (stopped_) return;
    // The nearest it has noticed and sees: the player, or a character of
    // his side.
    engine::Transform* chosen = nullptr;
    float d = attackRange;
    if (playerTransform) {
        const glm::vec3 playerPos = playerTransform->position();
        const float toPlayer = glm::length(playerPos - transform().position());
        if (Noticed(toPlayer) && toPlayer < attackRange) {
            const glm::vec3 eyes = playerPos + playerTransform->up() * targetEyeHeight;
            const engine::GameObject* body = playerObj.get();
            if (CanSee(eyes, body) || CanSee(playerPos + glm::vec3(0.0f, 0.5f, 0.0f), body)) {
                chosen = playerTransform.get();
                d = toPlayer;
            }
        }
    }
    if (engine::Transform* other = NearestOtherSide(d)) {
        chosen = other;
        targetsCharacter_ = true;
    }
    seesTarget_ = chosen != nullptr;
    if (!seesTarget_) {
        // A target set from elsewhere stays, unless it is the player or a character was being
        // fought last frame.
        if (target == playerTransform.get() || hadCharacter) target = nullptr;
        return;
    }
    target = chosen;
    lastVisibleTargetPosition = chosen->position();
    TurnToward(lastVisibleTargetPosition, time().deltaTime);
    if (d < shootRange && time().time >= nextAttack_) {
        nextAttack_ = time().time + shootDelay;
        if (auto* hook = GetComponent<AttackHook>()) hook->Fire();
    }
}

void NpcAI::Stop() {
    stopped_ = true;
    target = nullptr;
    StopAllRoutines();
    SetEnabled(false);
}

void NpcAI::Resume() {
    // nextAttack_ keeps its old value, so he may fire on the first frame back if the delay ran out
    // meanwhile.
    stopped_ = false;
    SetEnabled(true);
}

}  // namespace kit

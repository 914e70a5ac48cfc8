/*
 * Runs a stationary soldier: on a timer it picks a target from the world's character registry, and
 * on each frame between searches it faces that target and hands AIFire a fresh aim point. AIFire
 * decides when shots really go, and the motor carries them out and holds the cover state. The
 * target and its health are set and cleared together, and losing either one stops the fire.
 */
#include "kits/third_person/EnemyAI.h"

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "kits/PhysicsLayers.h"
#include "kits/third_person/AIFire.h"
#include "kits/third_person/Actor.h"
#include "kits/third_person/CharacterMotor.h"
#include "kits/third_person/Characters.h"
#include "kits/third_person/HealthBase.h"
#include "kits/third_person/RayQueries.h"

namespace kit {

namespace {

// Sight is blocked by world props only.
constexpr engine::LayerMask kSightMask = engine::LayerBit(layer::kWorld);

// Health, object and actor each keep their own sign of death or absence, and one of them is enough
// to rule a character out. An object without an Actor can still count as living.
bool IsLiving(const Characters::Entry& e) {
    const HealthBase* health = e.Health.get();
    const engine::GameObject* object = e.Object.get();
    if (!health || !object || health->_isDead || health->Health <= 0.0f) return false;
    if (!object->activeInHierarchy()) return false;
    const Actor* actor = e.Actor ? e.Actor.get() : object->GetComponent<Actor>();
    return !actor || actor->IsAlive;
}

int SideOf(const Characters::Entry& e) {
    // The entry's actor may have been added after the health registered.
    const Actor* actor = e.Actor ? e.Actor.get() : e.Object->GetComponent<Actor>();
    // No actor means side 0, the same default FindTarget uses for the soldier itself, so two
    // characters without actors do not fight.
    return actor ? actor->Side : 0;
}

}  // namespace

void EnemyAI::Awake() {
    motor_.Reset(GetComponent<CharacterMotor>());
    fire_.Reset(GetComponent<AIFire>());
    actor_.Reset(GetComponent<Actor>());
}

void EnemyAI::Start() {
    if (CharacterMotor* motor = motor_.get()) motor->InputImmediateCoverSearch();
}

void EnemyAI::Update() {
    CharacterMotor* motor = motor_.get();
    AIFire* fire = fire_.get();
    // Without a motor the soldier stays idle. Without an AIFire it still tracks and faces its
    // target.
    if (!motor || !motor->IsAlive) {
        target_ = nullptr;
        targetHealth_ = nullptr;
        if (fire) fire->StopFiring();
        return;
    }
    searchLeft_ -= time().deltaTime;
    // The timer starts at 0, so the first Update searches at once.
    if (searchLeft_ <= 0.0f) {
        searchLeft_ = TargetSearchInterval;
        FindTarget();
        // Cover may have been switched on after this soldier woke.
        if (!motor->IsInCover()) motor->InputImmediateCoverSearch();
    }
    const HealthBase* health = targetHealth_.get();
    engine::GameObject* target = target_.get();
    // Checked every frame, not just on a search, so fire at a dead target stops without waiting
    // out the interval. A new target is then picked at the next search.
    if (!target || !health || health->_isDead || health->Health <= 0.0f) {
        target_ = nullptr;
        targetHealth_ = nullptr;
        if (fire) fire->StopFiring();
        return;
    }
    const glm::vec3 toTarget = target->transform().position() - transform().position();
    // A target directly above or below gives no heading, and atan2(0, 0) would swing the soldier
    // round to +Z.
    if (toTarget.x * toTarget.x + toTarget.z * toTarget.z > 1e-8f)
        transform().SetRotation(
            glm::angleAxis(std::atan2(toTarget.x, toTarget.z), glm::vec3(0.0f, 1.0f, 0.0f)));
    // AIFire keeps the last point it was given, so it is renewed each frame to follow a moving
    // target.
    if (fire) fire->FireAt(target->transform().position() + glm::vec3(0.0f, AimHeight, 0.0f));
}

void EnemyAI::FindTarget() {
    const int ownSide = actor_ ? actor_->Side : 0;
    const glm::vec3 eye = transform().position() + glm::vec3(0.0f, AimHeight, 0.0f);
    const Characters::Entry* best = nullptr;
    // Starts at the sight range and shrinks with each visible candidate. With characters at 50, 60
    // and 30 units, 60 is dropped by distance alone and 30 replaces 50.
    float bestDistance = SightRange;
    for (const Characters::Entry& e : Characters::Of(world()).All()) {
        const int side = SideOf(e);
        // A negative side stays out of the fight (prisoners, a door's lock).
        if (e.Object == &gameObject() || !IsLiving(e) || side == ownSide || side < 0) continue;
        const glm::vec3 targetEye = e.Object->transform().position() + glm::vec3(0, AimHeight, 0);
        const float distance = glm::length(targetEye - eye);
        if (distance > bestDistance) continue;
        // The line test comes last, so it runs only for candidates that could still win. A blocked
        // one leaves bestDistance as it was and does not hide others farther away.
        if (LineBlocked(world(), eye, targetEye, kSightMask, &gameObject(), e.Object.get()))
            continue;
        best = &e;
        bestDistance = distance;
    }
    // With no candidate both become null, and Update then stops firing in the same frame.
    target_ = best ? best->Object : nullptr;
    targetHealth_ = best ? best->Health : nullptr;
}

}  // namespace kit

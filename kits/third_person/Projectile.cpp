/*
 * Flies a bullet whose outcome is settled at launch. Launch clears the state of any earlier
 * flight, makes one ray query and stores the hit; Update then only moves the bullet until it has
 * covered the stored distance or its range. Arrive sends the stored record and hands over to
 * Retire, which ends the flight.
 */
#include "kits/third_person/Projectile.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "kits/third_person/RayQueries.h"

namespace kit {

void Projectile::Launch(const glm::vec3& direction, float damage, engine::GameObject* attacker,
                        engine::LayerMask mask) {
    const float length = glm::length(direction);
    // A direction too short to normalise falls back to the object's own forward, since dividing by
    // a length near zero would give an unusable vector.
    Direction = length > 1e-6f ? direction / length : transform().forward();
    transform().SetRotation(FacingRotation(Direction));
    DistanceTravelled = 0.0f;
    DistanceToHit = 0.0f;
    HitObject = nullptr;
    HitRecord = Hit{};
    hasHit_ = false;

    engine::PhysicsHit hit;
    if (!NearestHit(world(), transform().position(), Direction, MaxDistance, mask, attacker,
                    nullptr, hit))
        return;
    hasHit_ = true;
    DistanceToHit = hit.distance;
    HitObject.Reset(&hit.collider->gameObject());
    HitRecord.Position = hit.point;
    HitRecord.Normal = hit.normal;
    HitRecord.Damage = damage;
    HitRecord.Attacker.Reset(attacker);
    HitRecord.IsHead = false;  // the body part that is hit says whether it is the head
}

void Projectile::Update() {
    const float step = Speed * time().deltaTime;
    if (hasHit_) {
        // Never past the hit point: the bullet ends where it struck.
        const float move = std::clamp(DistanceToHit - DistanceTravelled, 0.0f, step);
        transform().Translate(Direction * move);
        // Counts the full step, not the clamped move, so the arrival test is sure to pass. With
        // the hit at 1.0, 0.9 travelled and a step of 0.2, the bullet moves 0.1, the count becomes
        // 1.1 and it arrives this frame.
        DistanceTravelled += step;
        if (DistanceTravelled >= DistanceToHit) Arrive();
        return;
    }
    transform().Translate(Direction * step);
    DistanceTravelled += step;
    if (DistanceTravelled >= MaxDistance) Retire();
}

void Projectile::Arrive() {
    // The target may have been destroyed during the flight; then no message goes out and the
    // bullet is still retired.
    if (engine::GameObject* target = HitObject.get()) SendHit(*target, HitRecord);
    Retire();
}

void Projectile::Retire() {
    if (pooled_)
        transform().root()->gameObject().SetActive(false);
    else
        world().Destroy(&gameObject());
}

}  // namespace kit

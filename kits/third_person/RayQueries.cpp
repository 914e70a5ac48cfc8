/*
 * Casts rays that pass through triggers and, in the filtered queries, through up to two objects
 * with their descendants. LineBlocked rests on NearestHit, which rejects skipped colliders during
 * the cast through SkipOwners and BelongsTo, while SolidHits gathers unfiltered hits into one list
 * per world. Both casts normalise the direction themselves and report nothing for a zero direction
 * or a range of 0 or less.
 */
#include "kits/third_person/RayQueries.h"

#include <cmath>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"

namespace kit {

namespace {

struct RayScratch {
    std::vector<engine::PhysicsHit> hits;
};

// Stops at any collider but those of the two skipped objects.
class SkipOwners : public engine::ColliderFilter {
public:
    SkipOwners(const engine::GameObject* a, const engine::GameObject* b) : a_(a), b_(b) {}
    bool Accepts(const engine::Collider& c) const override {
        // A null owner matches no collider in BelongsTo, so an unused skip slot excludes nothing.
        return !BelongsTo(c, a_) && !BelongsTo(c, b_);
    }

private:
    const engine::GameObject* a_;
    const engine::GameObject* b_;
};

}  // namespace

glm::quat FacingRotation(const glm::vec3& direction) {
    // Normalising a zero vector would give NaNs, so lengths under about 1e-6 yield the identity
    // rotation.
    if (glm::dot(direction, direction) < 1e-12f) return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    const glm::vec3 forward = glm::normalize(direction);
    // Within about 0.8 degrees of vertical, world up is nearly parallel to forward and gives no
    // stable sideways axis, so z stands in.
    const glm::vec3 up = std::abs(forward.y) > 0.9999f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    return glm::quatLookAtLH(forward, up);
}

bool BelongsTo(const engine::Collider& collider, const engine::GameObject* owner) {
    return owner && collider.transform().IsChildOf(&owner->transform());
}

const std::vector<engine::PhysicsHit>& SolidHits(engine::World& world, const glm::vec3& origin,
                                                 const glm::vec3& direction, float maxDistance,
                                                 engine::LayerMask mask) {
    std::vector<engine::PhysicsHit>& hits = world.Service<RayScratch>().hits;
    if (maxDistance <= 0.0f || glm::dot(direction, direction) <= 0.0f) {
        // The list still holds the previous query's hits, which would otherwise pass for this
        // one's.
        hits.clear();
        return hits;
    }
    engine::PhysicsSystem::Of(world).RaycastAll(origin, glm::normalize(direction), maxDistance,
                                                mask, hits, engine::TriggerQuery::Ignore);
    return hits;
}

bool NearestHit(engine::World& world, const glm::vec3& origin, const glm::vec3& direction,
                float maxDistance, engine::LayerMask mask, const engine::GameObject* skipA,
                const engine::GameObject* skipB, engine::PhysicsHit& out) {
    if (maxDistance <= 0.0f || glm::dot(direction, direction) <= 0.0f) return false;
    const SkipOwners skip(skipA, skipB);
    return engine::PhysicsSystem::Of(world).RaycastClosest(origin, glm::normalize(direction),
                                                           maxDistance, mask, skip, &out,
                                                           engine::TriggerQuery::Ignore);
}

bool LineBlocked(engine::World& world, const glm::vec3& from, const glm::vec3& to,
                 engine::LayerMask mask, const engine::GameObject* skipA,
                 const engine::GameObject* skipB) {
    engine::PhysicsHit hit;
    // The range ends at `to`, so nothing beyond it blocks; coinciding points give range 0 and
    // count as clear.
    return NearestHit(world, from, to - from, glm::length(to - from), mask, skipA, skipB, hit);
}

}  // namespace kit

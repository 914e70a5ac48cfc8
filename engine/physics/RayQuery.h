#pragma once

// Inside the physics module only.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <span>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

#include "engine/physics/PhysicsTypes.h"

namespace engine {

class ColliderTable;

// Which colliders a query sees.
struct QueryFilter {
    LayerMask layerMask = kAllLayers;
    bool hitTriggers = true;
    bool probe = false;  // the free-space probe's rules below apply
    bool coversBlock = true;
    bool charactersBlock = false;
    std::span<const std::uint64_t> ignoreUserIds;
    const HitFilter* accept = nullptr;  // when set, colliders it refuses are passed through
};

// A ray ready to cast.
struct RaySetup {
    glm::vec3 origin{0.0f};
    glm::vec3 direction{0.0f};  // unit
    float length = 0.0f;        // of the cast, the end allowance included
};

inline constexpr float kMaxRayDistance = 100000.0f;  // world units
inline constexpr float kRayEndAllowance = 0.001f;    // a surface at the ray's end still counts

// False for a zero or non-finite direction or a non-positive distance, which
// hit nothing.
inline bool PrepareRay(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                       RaySetup& ray) {
    const float dirLength = glm::length(direction);
    if (!(dirLength > 0.0f) || !std::isfinite(dirLength) || !(maxDistance > 0.0f)) return false;
    ray.origin = origin;
    ray.direction = direction / dirLength;
    ray.length = std::min(maxDistance, kMaxRayDistance) + kRayEndAllowance;
    return true;
}

// Walks the broadphase along the ray: boxes, spheres and capsules are tested
// exactly (ShapeRaycast), meshes by Bullet's triangle ray test.
// Every collider the ray meets, one hit each at its nearest point.
void CastRayAll(const ColliderTable& colliders, const RaySetup& ray, const QueryFilter& filter,
                std::vector<RaycastHit>& hits);
// The nearest hit (`hit` may be null); with `filter.probe` the walk stops at
// the first one found.
bool CastRayNearest(const ColliderTable& colliders, const RaySetup& ray, const QueryFilter& filter,
                    RaycastHit* hit);
// The nearest hit on a collider `filter.accept` takes, as the nearest of
// CastRayAll's hits would be: ties go to the collider met first.
bool CastRayClosest(const ColliderTable& colliders, const RaySetup& ray, const QueryFilter& filter,
                    RaycastHit* hit);

}  // namespace engine

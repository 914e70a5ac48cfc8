#pragma once

#include <glm/vec3.hpp>

namespace engine {

struct ShapeRayHit {
    float distance = 0.0f;   // from the ray's origin to where it enters the shape
    glm::vec3 normal{0.0f};  // unit, outward, in the shape's frame
};

// Exact ray tests for the primitive shapes, in the shape's own frame (centred
// on its origin, capsule along Y). `direction` is unit length. A ray that
// starts inside the shape, or on its surface, does not hit it; a hit must lie
// within `maxDistance`.
//
// Bullet's general convex cast costs about a microsecond per shape; these
// cost a few tens of nanoseconds.
bool RayBox(const glm::vec3& origin, const glm::vec3& direction, const glm::vec3& halfExtents,
            float maxDistance, ShapeRayHit& hit);
bool RaySphere(const glm::vec3& origin, const glm::vec3& direction, float radius, float maxDistance,
               ShapeRayHit& hit);
// A cylinder of half height `halfHeight` capped by two hemispheres of `radius`.
bool RayCapsule(const glm::vec3& origin, const glm::vec3& direction, float radius, float halfHeight,
                float maxDistance, ShapeRayHit& hit);

}  // namespace engine

#pragma once

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include <glm/geometric.hpp>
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
// cost a few tens of nanoseconds. They are inline because the ray walk calls
// one per shape it meets: out of line, a ray through 500 boxes took 15% longer.
bool RayBox(const glm::vec3& origin, const glm::vec3& direction, const glm::vec3& halfExtents,
            float maxDistance, ShapeRayHit& hit);
bool RaySphere(const glm::vec3& origin, const glm::vec3& direction, float radius, float maxDistance,
               ShapeRayHit& hit);
// A cylinder of half height `halfHeight` capped by two hemispheres of `radius`.
bool RayCapsule(const glm::vec3& origin, const glm::vec3& direction, float radius, float halfHeight,
                float maxDistance, ShapeRayHit& hit);

inline bool RayBox(const glm::vec3& o, const glm::vec3& d, const glm::vec3& half, float maxDistance,
                   ShapeRayHit& hit) {
    float enter = -std::numeric_limits<float>::max();
    float exit = std::numeric_limits<float>::max();
    int axis = -1;
    bool inside = true;
    for (int i = 0; i < 3; ++i) {
        if (std::abs(o[i]) > half[i]) inside = false;
        if (std::abs(d[i]) < 1e-12f) {
            if (std::abs(o[i]) > half[i]) return false;
            continue;
        }
        const float inv = 1.0f / d[i];
        float t0 = (-half[i] - o[i]) * inv, t1 = (half[i] - o[i]) * inv;
        if (t0 > t1) std::swap(t0, t1);
        if (t0 > enter) {
            enter = t0;
            axis = i;
        }
        exit = std::min(exit, t1);
        if (enter > exit) return false;
    }
    if (inside || axis < 0 || enter < 0 || enter > maxDistance) return false;
    hit.distance = enter;
    hit.normal = glm::vec3(0.0f);
    hit.normal[axis] = d[axis] > 0 ? -1.0f : 1.0f;
    return true;
}

// Roots are found from the ray's closest approach to the centre rather than
// the textbook quadratic, which loses centimetres to cancellation when a far
// ray grazes the shape.
inline bool RaySphere(const glm::vec3& o, const glm::vec3& d, float radius, float maxDistance,
                      ShapeRayHit& hit) {
    if (glm::dot(o, o) <= radius * radius) return false;  // inside
    const float closest = -glm::dot(o, d);
    const glm::vec3 nearest = o + d * closest;
    const float disc = radius * radius - glm::dot(nearest, nearest);
    if (disc < 0) return false;
    const float enter = closest - std::sqrt(disc);
    if (enter < 0 || enter > maxDistance) return false;
    hit.distance = enter;
    hit.normal = (o + d * enter) / radius;
    return true;
}

// Entering the union of the cylinder and both end spheres from outside means
// entering whichever piece comes first.
inline bool RayCapsule(const glm::vec3& o, const glm::vec3& d, float radius, float halfHeight,
                       float maxDistance, ShapeRayHit& hit) {
    const float y = std::clamp(o.y, -halfHeight, halfHeight);
    const glm::vec3 fromAxis = o - glm::vec3(0, y, 0);
    if (glm::dot(fromAxis, fromAxis) <= radius * radius) return false;  // inside
    bool found = false;
    float best = maxDistance;
    const float a = d.x * d.x + d.z * d.z;
    if (a > 1e-12f) {
        // The side, seen from above: a circle met by the ray's projection.
        const float closest = -(o.x * d.x + o.z * d.z) / a;
        const float qx = o.x + d.x * closest, qz = o.z + d.z * closest;
        const float disc = (radius * radius - (qx * qx + qz * qz)) / a;
        if (disc >= 0) {
            const float enter = closest - std::sqrt(disc);
            const float hitY = o.y + d.y * enter;
            if (enter >= 0 && enter <= best && std::abs(hitY) <= halfHeight) {
                best = enter;
                hit.normal = glm::vec3(o.x + d.x * enter, 0, o.z + d.z * enter) / radius;
                found = true;
            }
        }
    }
    for (float cap : {halfHeight, -halfHeight}) {
        ShapeRayHit capHit;
        if (RaySphere(o - glm::vec3(0, cap, 0), d, radius, best, capHit) &&
            (!found || capHit.distance < best)) {
            best = capHit.distance;
            hit.normal = capHit.normal;
            found = true;
        }
    }
    if (found) hit.distance = best;
    return found;
}

}  // namespace engine

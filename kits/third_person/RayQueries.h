#pragma once

#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/PhysicsTypes.h"

namespace engine {
class Collider;
class GameObject;
class World;
}  // namespace engine

namespace kit {

// A rotation whose forward is `direction` (upright where it can be).
glm::quat FacingRotation(const glm::vec3& direction);

// True when `collider` sits on `owner` or one of its descendants.
bool BelongsTo(const engine::Collider& collider, const engine::GameObject* owner);

// Every solid (non-trigger) hit along the ray, in no particular order, in
// a per-world scratch list that the next query overwrites.
const std::vector<engine::PhysicsHit>& SolidHits(engine::World& world, const glm::vec3& origin,
                                                 const glm::vec3& direction, float maxDistance,
                                                 engine::LayerMask mask);

// The nearest solid (non-trigger) hit along the ray that is not part of
// `skipA` or `skipB` (either may be null). Shots and sight checks use the
// scratch list, so they do not allocate once it has grown.
bool NearestHit(engine::World& world, const glm::vec3& origin, const glm::vec3& direction,
                float maxDistance, engine::LayerMask mask, const engine::GameObject* skipA,
                const engine::GameObject* skipB, engine::PhysicsHit& out);

// Whether something solid of `mask`, other than the two skipped objects,
// lies between the two points.
bool LineBlocked(engine::World& world, const glm::vec3& from, const glm::vec3& to,
                 engine::LayerMask mask, const engine::GameObject* skipA,
                 const engine::GameObject* skipB);

}  // namespace kit

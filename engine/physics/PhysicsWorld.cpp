/*
 * Guards the collider table behind plain ids: a call looks up the slot, and a stale or null id
 * makes setters do nothing and getters return a neutral value. Creation checks layer and sizes
 * here because the table does not. Changes that affect which pairs may meet go through Reinsert,
 * while the rest are written straight to the slot or its Bullet body. Step simulates and then lets
 * the contact tracker compare pairs, whose events wait until DrainEvents. Queries fill a ray and a
 * filter and pass both to shared ray walkers.
 */
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <limits>

#include "engine/physics/BulletConversions.h"
#include "engine/physics/ColliderTable.h"
#include "engine/physics/ContactTracker.h"
#include "engine/physics/RayQuery.h"

namespace engine {
namespace {

constexpr float kBoxMargin = 0.04f;  // Bullet's default convex margin

bool ValidLayer(int layer) {
    return layer >= 0 && layer < kLayerCount;
}

}  // namespace

// The colliders and the Bullet world they live in, and the contact events
// read from it after each step. Queries walk the table's broadphase
// (RayQuery), testing primitive shapes exactly (ShapeRaycast).
struct PhysicsWorld::Impl {
    // Declared before the tracker, which keeps a reference to it: the table is built first and
    // destroyed last.
    ColliderTable colliders;
    ContactTracker contacts{colliders};
};

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}
// Defaulted here, where Impl is a complete type, as unique_ptr needs that to delete it.
PhysicsWorld::~PhysicsWorld() = default;

ColliderId PhysicsWorld::CreateBox(const ColliderSettings& settings, const glm::vec3& halfExtents,
                                   const std::optional<RigidBodySettings>& body) {
    if (!ValidLayer(settings.layer)) return {};
    // Written as a negated test so that NaN is refused along with zero and negative sizes.
    if (!(halfExtents.x > 0 && halfExtents.y > 0 && halfExtents.z > 0)) return {};
    auto shape = std::make_unique<btBoxShape>(ToBt(halfExtents));
    // Bullet keeps the margin inside the box; thin walls need a thinner one.
    const float smallest = std::min({halfExtents.x, halfExtents.y, halfExtents.z});
    // Half extents of 1 keep the full 0.04, while a wall with a smallest half extent of 0.05 gets
    // 0.025. The switch comes at 0.08, and the margin never exceeds half of the smallest half
    // extent.
    shape->setMargin(std::min(kBoxMargin, smallest * 0.5f));
    return impl_->colliders.Create(settings, std::move(shape), body);
}

ColliderId PhysicsWorld::CreateSphere(const ColliderSettings& settings, float radius,
                                      const std::optional<RigidBodySettings>& body) {
    if (!ValidLayer(settings.layer) || !(radius > 0)) return {};
    return impl_->colliders.Create(settings, std::make_unique<btSphereShape>(radius), body);
}

ColliderId PhysicsWorld::CreateCapsule(const ColliderSettings& settings, float radius, float height,
                                       const std::optional<RigidBodySettings>& body) {
    if (!ValidLayer(settings.layer) || !(radius > 0)) return {};
    // Bullet wants only the length between the cap centres. Radius 0.5 and height 2 give 1; a
    // height of 0.8 would give -0.2, so it is held at 0 and the capsule becomes a sphere of the
    // given radius, taller than asked.
    const float cylinder = std::max(0.0f, height - 2.0f * radius);
    return impl_->colliders.Create(settings, std::make_unique<btCapsuleShape>(radius, cylinder),
                                   body);
}

ColliderId PhysicsWorld::CreateMesh(const ColliderSettings& settings,
                                    std::span<const glm::vec3> vertices,
                                    std::span<const std::uint32_t> indices) {
    if (!ValidLayer(settings.layer)) return {};
    if (indices.empty() || indices.size() % 3 != 0) return {};
    // Bullet takes counts and indices as int. With this limit and the range check below, each
    // index fits when it is copied into the int vector.
    if (vertices.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) return {};
    for (std::uint32_t i : indices)
        if (i >= vertices.size()) return {};
    std::vector<float> meshVertices;
    meshVertices.reserve(vertices.size() * 3);
    for (const auto& v : vertices) meshVertices.insert(meshVertices.end(), {v.x, v.y, v.z});
    std::vector<int> meshIndices(indices.begin(), indices.end());
    // The array only points into the two vectors and copies nothing. Six indices make two
    // triangles, and both strides are three packed 4-byte values, 12 bytes.
    auto mesh = std::make_unique<btTriangleIndexVertexArray>(
        static_cast<int>(meshIndices.size() / 3), meshIndices.data(), 3 * sizeof(int),
        static_cast<int>(vertices.size()), meshVertices.data(), 3 * sizeof(float));
    // The last argument builds the bounding-volume tree at once, so vertices and indices must
    // already be in place. The shape keeps a raw pointer to the mesh and does not own it.
    auto shape = std::make_unique<btBvhTriangleMeshShape>(mesh.get(), true, true);
    // No body settings are passed: this kind of triangle mesh is for colliders that are not
    // simulated as moving bodies.
    const ColliderId id = impl_->colliders.Create(settings, std::move(shape), std::nullopt);
    // The vectors' buffers move with them, so the mesh's pointers stay valid.
    auto& slot = impl_->colliders.At(id.index);
    slot.meshVertices = std::move(meshVertices);
    slot.meshIndices = std::move(meshIndices);
    // Moving the unique_ptr leaves the mesh at the same address, so the shape's pointer to it
    // still holds. The slot must own all three for as long as the shape lives.
    slot.mesh = std::move(mesh);
    return id;
}

// The order matters: ending the pairs needs the slot's id and user id, which Release makes stale.
// A collider already outside the world had its pairs ended when it was taken out.
void PhysicsWorld::DestroyCollider(ColliderId id) {
    auto* slot = impl_->colliders.Find(id);
    if (!slot) return;
    if (slot->inWorld) {
        impl_->colliders.Extract(*slot);
        impl_->contacts.EndPairsOf(id.index);
    }
    impl_->colliders.Release(id);
}

bool PhysicsWorld::IsValid(ColliderId id) const {
    return impl_->colliders.Find(id) != nullptr;
}

std::size_t PhysicsWorld::ColliderCount() const {
    return impl_->colliders.LiveCount();
}

std::uint64_t PhysicsWorld::GetUserId(ColliderId id) const {
    const auto* slot = impl_->colliders.Find(id);
    return slot ? slot->settings.userId : 0;
}

void PhysicsWorld::AddToWorld(ColliderId id) {
    auto* slot = impl_->colliders.Find(id);
    if (slot && !slot->inWorld) impl_->colliders.Insert(*slot);
}

// Unlike destruction this keeps the slot, so the id stays valid and AddToWorld can bring the
// collider back. Its pairs end now instead of at the next step.
void PhysicsWorld::RemoveFromWorld(ColliderId id) {
    auto* slot = impl_->colliders.Find(id);
    if (!slot || !slot->inWorld) return;
    impl_->colliders.Extract(*slot);
    impl_->contacts.EndPairsOf(id.index);
}

bool PhysicsWorld::IsInWorld(ColliderId id) const {
    const auto* slot = impl_->colliders.Find(id);
    return slot && slot->inWorld;
}

void PhysicsWorld::SetPose(ColliderId id, const glm::vec3& position, const glm::quat& rotation) {
    if (auto* slot = impl_->colliders.Find(id)) impl_->colliders.SetPose(*slot, position, rotation);
}

bool PhysicsWorld::GetPose(ColliderId id, glm::vec3& position, glm::quat& rotation) const {
    const auto* slot = impl_->colliders.Find(id);
    if (!slot) return false;
    // A dynamic body is moved by Bullet, so its slot's pose may be out of date and the body is
    // asked. For the others the pose last set is the answer.
    if (slot->IsDynamic()) {
        impl_->colliders.OwnerPoseFromBody(*slot, position, rotation);
    } else {
        position = slot->position;
        rotation = slot->rotation;
    }
    return true;
}

void PhysicsWorld::SetLayer(ColliderId id, int layer) {
    auto* slot = impl_->colliders.Find(id);
    if (!slot || !ValidLayer(layer) || slot->settings.layer == layer) return;
    // The broadphase filters a pair when it is made, so a new layer needs fresh pairs. Setting the
    // same layer returns early and avoids that work.
    impl_->colliders.Reinsert(*slot, [&] { slot->settings.layer = layer; });
}

int PhysicsWorld::GetLayer(ColliderId id) const {
    const auto* slot = impl_->colliders.Find(id);
    // 0 is also a real layer, so use IsValid to tell a stale id from a collider on layer 0.
    return slot ? slot->settings.layer : 0;
}

void PhysicsWorld::SetTrigger(ColliderId id, bool isTrigger) {
    auto* slot = impl_->colliders.Find(id);
    if (!slot || slot->settings.isTrigger == isTrigger) return;
    // The trigger flag decides between contact and trigger pairs, so it takes the same route as a
    // layer change.
    impl_->colliders.Reinsert(*slot, [&] { slot->settings.isTrigger = isTrigger; });
}

bool PhysicsWorld::IsTrigger(ColliderId id) const {
    const auto* slot = impl_->colliders.Find(id);
    return slot && slot->settings.isTrigger;
}

void PhysicsWorld::SetCover(ColliderId id, bool isCover) {
    // Cover and character flags play no part in the pair rule, so a plain store is enough and the
    // collider stays in the world.
    if (auto* slot = impl_->colliders.Find(id)) slot->settings.isCover = isCover;
}

void PhysicsWorld::SetCharacter(ColliderId id, bool isCharacter) {
    if (auto* slot = impl_->colliders.Find(id)) slot->settings.isCharacter = isCharacter;
}

bool PhysicsWorld::HasRigidBody(ColliderId id) const {
    const auto* slot = impl_->colliders.Find(id);
    return slot && slot->hasBody;
}

void PhysicsWorld::SetVelocity(ColliderId id, const glm::vec3& velocity) {
    auto* slot = impl_->colliders.Find(id);
    if (!slot || !slot->IsDynamic()) return;
    // The linear factor cancels locked axes: with a factor of (0, 1, 1), a velocity of (3, 0, 2)
    // is stored as (0, 0, 2).
    slot->object->setLinearVelocity(ToBt(velocity) * slot->object->getLinearFactor());
    // A sleeping body is not moved by the step, so it is woken or the new velocity would have no
    // effect.
    slot->object->activate(true);
}

glm::vec3 PhysicsWorld::GetVelocity(ColliderId id) const {
    const auto* slot = impl_->colliders.Find(id);
    // Asks for hasBody where the setter asks for a dynamic body: a kinematic one also has a
    // velocity, which Bullet derives from its pose changes.
    if (!slot || !slot->hasBody) return glm::vec3(0.0f);
    return ToGlm(slot->object->getLinearVelocity());
}

void PhysicsWorld::SetAngularVelocity(ColliderId id, const glm::vec3& radiansPerSecond) {
    auto* slot = impl_->colliders.Find(id);
    if (!slot || !slot->IsDynamic()) return;
    slot->object->setAngularVelocity(ToBt(radiansPerSecond) * slot->object->getAngularFactor());
    slot->object->activate(true);
}

glm::vec3 PhysicsWorld::GetAngularVelocity(ColliderId id) const {
    const auto* slot = impl_->colliders.Find(id);
    if (!slot || !slot->hasBody) return glm::vec3(0.0f);
    return ToGlm(slot->object->getAngularVelocity());
}

void PhysicsWorld::AddForce(ColliderId id, const glm::vec3& force) {
    auto* slot = impl_->colliders.Find(id);
    if (!slot || !slot->IsDynamic()) return;
    // Adds to the force gathered for the coming step, so several calls before one step sum up.
    slot->object->applyCentralForce(ToBt(force));
    slot->object->activate(true);
}

void PhysicsWorld::AddForceAtPosition(ColliderId id, const glm::vec3& force,
                                      const glm::vec3& worldPoint) {
    auto* slot = impl_->colliders.Find(id);
    if (!slot || !slot->IsDynamic()) return;
    btRigidBody& object = *slot->object;
    // Bullet's applyForce scales the torque by the linear factor; a body frozen
    // in place must still turn.
    object.applyCentralForce(ToBt(force));
    // The lever arm runs from the centre of mass to the point. A force of (0, 0, 10) applied 2
    // units along +X gives a torque of (0, -20, 0).
    object.applyTorque((ToBt(worldPoint) - object.getCenterOfMassPosition()).cross(ToBt(force)));
    object.activate(true);
}

void PhysicsWorld::SetUseGravity(ColliderId id, bool useGravity) {
    auto* slot = impl_->colliders.Find(id);
    if (!slot || !slot->hasBody) return;
    // Stored for kinematic bodies as well, so the choice is already there if the body later
    // becomes dynamic.
    slot->body.useGravity = useGravity;
    impl_->colliders.ApplyGravity(*slot);
    if (slot->IsDynamic()) slot->object->activate(true);
}

bool PhysicsWorld::GetUseGravity(ColliderId id) const {
    const auto* slot = impl_->colliders.Find(id);
    return slot && slot->hasBody && slot->body.useGravity;
}

void PhysicsWorld::SetKinematic(ColliderId id, bool isKinematic) {
    auto* slot = impl_->colliders.Find(id);
    if (!slot || !slot->hasBody || slot->body.isKinematic == isKinematic) return;
    // Reinsert copies the simulated pose into the slot before the flag changes, so a body turned
    // kinematic stays where the simulation left it.
    impl_->colliders.Reinsert(*slot, [&] { slot->body.isKinematic = isKinematic; });
    if (!isKinematic) {
        // The velocity Bullet derived from pose changes is not the body's own.
        slot->object->setLinearVelocity(btVector3(0, 0, 0));
        slot->object->setAngularVelocity(btVector3(0, 0, 0));
    }
}

bool PhysicsWorld::IsKinematic(ColliderId id) const {
    const auto* slot = impl_->colliders.Find(id);
    return slot && slot->hasBody && slot->body.isKinematic;
}

void PhysicsWorld::SetConstraints(ColliderId id, RigidBodyConstraints constraints) {
    auto* slot = impl_->colliders.Find(id);
    if (!slot || !slot->hasBody) return;
    slot->body.constraints = constraints;
    // Locks act on the body's factors and not on pairing, so no re-insertion is needed.
    impl_->colliders.ApplyConstraints(*slot);
    if (slot->IsDynamic()) slot->object->activate(true);
}

RigidBodyConstraints PhysicsWorld::GetConstraints(ColliderId id) const {
    const auto* slot = impl_->colliders.Find(id);
    return slot && slot->hasBody ? slot->body.constraints : RigidBodyConstraints::None;
}

void PhysicsWorld::SetMass(ColliderId id, float mass) {
    auto* slot = impl_->colliders.Find(id);
    if (!slot || !slot->hasBody) return;
    // Both velocities are read before the re-insertion and put back after it, so a change of mass
    // does not disturb the motion of a dynamic body.
    const btVector3 velocity = slot->object->getLinearVelocity();
    const btVector3 spin = slot->object->getAngularVelocity();
    // Zero and negative masses become 0.001. NaN does too, because std::max returns its first
    // argument when the comparison is false.
    impl_->colliders.Reinsert(*slot, [&] { slot->body.mass = std::max(kMinBodyMass, mass); });
    if (slot->IsDynamic()) {
        slot->object->setLinearVelocity(velocity);
        slot->object->setAngularVelocity(spin);
    }
}

float PhysicsWorld::GetMass(ColliderId id) const {
    const auto* slot = impl_->colliders.Find(id);
    // 0 means no body, as SetMass never stores less than 0.001.
    return slot && slot->hasBody ? slot->body.mass : 0.0f;
}

void PhysicsWorld::SetGravity(const glm::vec3& gravity) {
    impl_->colliders.SetGravity(gravity);
}

glm::vec3 PhysicsWorld::GetGravity() const {
    return impl_->colliders.Gravity();
}

void PhysicsWorld::SetLayerCollision(int a, int b, bool collide) {
    // SetLayersMeet rebuilds every pair in the world, so a call that changes nothing stops here.
    if (!ValidLayer(a) || !ValidLayer(b) || GetLayerCollision(a, b) == collide) return;
    impl_->colliders.SetLayersMeet(a, b, collide);
}

bool PhysicsWorld::GetLayerCollision(int a, int b) const {
    if (!ValidLayer(a) || !ValidLayer(b)) return false;
    return impl_->colliders.LayersMeet(a, b);
}

void PhysicsWorld::Step(float fixedDeltaTime) {
    // Refuses zero, negative and NaN steps, and also skips the pair comparison, so no contact
    // events arise from them.
    if (!(fixedDeltaTime > 0.0f)) return;
    impl_->colliders.Step(fixedDeltaTime);
    // Must follow the simulation, since it reads the pairs touching at the end of this step and
    // compares them with the last one's.
    impl_->contacts.AfterStep();
}

void PhysicsWorld::DrainEvents(std::vector<ContactEvent>& out) {
    impl_->contacts.Drain(out);
}

int PhysicsWorld::RaycastAll(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                             LayerMask layerMask, std::vector<RaycastHit>& hits,
                             TriggerQuery triggers) const {
    // Cleared before the ray is checked, so a ray that is turned down leaves an empty list and not
    // an earlier query's hits.
    hits.clear();
    RaySetup ray;
    if (!PrepareRay(origin, direction, maxDistance, ray)) return 0;
    QueryFilter filter;
    filter.layerMask = layerMask;
    filter.hitTriggers = triggers == TriggerQuery::Collide;
    CastRayAll(impl_->colliders, ray, filter, hits);
    return static_cast<int>(hits.size());
}

bool PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                           LayerMask layerMask, RaycastHit* hit, TriggerQuery triggers) const {
    RaySetup ray;
    if (!PrepareRay(origin, direction, maxDistance, ray)) return false;
    QueryFilter filter;
    filter.layerMask = layerMask;
    filter.hitTriggers = triggers == TriggerQuery::Collide;
    return CastRayNearest(impl_->colliders, ray, filter, hit);
}

bool PhysicsWorld::RaycastClosest(const glm::vec3& origin, const glm::vec3& direction,
                                  float maxDistance, LayerMask layerMask, TriggerQuery triggers,
                                  const HitFilter& accept, RaycastHit* hit) const {
    RaySetup ray;
    if (!PrepareRay(origin, direction, maxDistance, ray)) return false;
    QueryFilter filter;
    filter.layerMask = layerMask;
    filter.hitTriggers = triggers == TriggerQuery::Collide;
    // Only the address is stored; the filter is a local, so `accept` has to live just for this
    // call.
    filter.accept = &accept;
    return CastRayClosest(impl_->colliders, ray, filter, hit);
}

bool PhysicsWorld::Linecast(const glm::vec3& from, const glm::vec3& to, LayerMask layerMask,
                            RaycastHit* hit, TriggerQuery triggers) const {
    const glm::vec3 delta = to - from;
    // The direction is passed unnormalised and the length separately: from (0, 0, 0) to (3, 4, 0)
    // casts along (3, 4, 0) for a distance of 5.
    return Raycast(from, delta, glm::length(delta), layerMask, hit, triggers);
}

bool PhysicsWorld::FreeSpaceProbe(const glm::vec3& origin, const glm::vec3& direction,
                                  float distance, std::span<const std::uint64_t> ignoreUserIds,
                                  const FreeSpaceOptions& options) const {
    RaySetup ray;
    // A ray that cannot be prepared counts as a free way, the opposite of the ray casts, which
    // report no hit and return false.
    if (!PrepareRay(origin, direction, distance, ray)) return true;
    QueryFilter filter;
    filter.layerMask = options.layerMask;
    filter.hitTriggers = false;
    filter.probe = true;
    filter.coversBlock = options.coversBlock;
    filter.charactersBlock = options.charactersBlock;
    filter.ignoreUserIds = ignoreUserIds;
    // Any blocking hit settles the answer, so no hit details are asked for, and the result is
    // inverted: a hit means the way is not free.
    return !CastRayNearest(impl_->colliders, ray, filter, nullptr);
}

}  // namespace engine

/*
 * Owns the Bullet world and the slots behind each collider id, and translates between an owner's
 * pose and the pose of its Bullet body. Create fills a slot, configures the body, places it and
 * inserts it if asked; Release expects the body to have been extracted first. Pairs are filtered
 * twice through the same Rule, once in the broadphase and once before the narrowphase. A dynamic
 * body's true pose lives in Bullet, while the pose stored in its slot may lag behind the
 * simulation.
 */
#include "engine/physics/ColliderTable.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/BulletConversions.h"

namespace engine {
namespace {

// Float noise from a transform round trip must not count as a move (that would
// teleport a body every frame and keep it awake).
bool PoseDiffers(const glm::vec3& p0, const glm::quat& q0, const glm::vec3& p1,
                 const glm::quat& q1) {
    // The tolerance grows with distance from the origin, as float spacing does: 0.000001 up to a
    // coordinate of 1, 0.0005 at 500.
    const float scale = std::max({1.0f, std::abs(p1.x), std::abs(p1.y), std::abs(p1.z)});
    const float posTolerance = 1e-6f * scale;
    for (int i = 0; i < 3; ++i)
        if (std::abs(p0[i] - p1[i]) > posTolerance) return true;
    for (int i = 0; i < 4; ++i)
        if (std::abs(q0[i] - q1[i]) > 1e-6f) return true;
    return false;
}

}  // namespace

bool ColliderTable::PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0,
                                                        btBroadphaseProxy* p1) const {
    // Trigger pairs pass as well as contacts, since their overlap still has to be found. With this
    // callback set, Bullet does not compare the group and mask given at insertion for pairs.
    return table_.Rule(static_cast<const btCollisionObject*>(p0->m_clientObject),
                       static_cast<const btCollisionObject*>(p1->m_clientObject)) !=
           PairRule::Reject;
}

bool ColliderTable::PairDispatcher::needsCollision(const btCollisionObject* a,
                                                   const btCollisionObject* b) {
    switch (table_.Rule(a, b)) {
        case PairRule::Reject:
            return false;
        case PairRule::Trigger:
            return true;
        case PairRule::Contact:
            // Bullet's own test drops pairs in which neither side is active, which lets resting
            // contacts sleep.
            return btCollisionDispatcher::needsCollision(a, b);
    }
    return false;
}

ColliderTable::ColliderTable() {
    // The matrix has no initial value of its own, and by default all layers meet.
    std::fill(std::begin(layerMatrix_), std::end(layerMatrix_), kAllLayers);
    world_.getPairCache()->setOverlapFilterCallback(&pairFilter_);
    world_.setGravity(ToBt(gravity_));
    // Static colliders sleep; only moved ones refresh their bounds.
    world_.setForceUpdateAllAabbs(false);
}

ColliderTable::~ColliderTable() {
    // Members are destroyed in reverse order, so the slots go before the world. Bodies left inside
    // would be dangling pointers when the world's destructor walks its objects.
    for (auto& slot : slots_)
        if (slot.live && slot.inWorld) world_.removeRigidBody(slot.object.get());
}

btTransform ColliderTable::ShapeTransform(const ColliderSlot& slot) const {
    const btQuaternion rotation = ToBt(slot.rotation);
    // Bullet's body sits at the shape's centre, not at the owner's origin. An owner at (10, 0, 0)
    // turned 90 degrees about Y with centre (1, 0, 0) puts the body at (10, 0, -1);
    // OwnerPoseFromBody subtracts the same offset.
    const glm::vec3 origin = slot.position + slot.rotation * slot.settings.center;
    return btTransform(rotation, ToBt(origin));
}

void ColliderTable::OwnerPoseFromBody(const ColliderSlot& slot, glm::vec3& position,
                                      glm::quat& rotation) const {
    const btTransform& t = slot.object->getWorldTransform();
    rotation = ToGlm(t.getRotation());
    position = ToGlm(t.getOrigin()) - rotation * slot.settings.center;
}

void ColliderTable::Configure(ColliderSlot& slot) {
    btRigidBody& object = *slot.object;
    // Cleared first, so a body that changes between kinematic and dynamic, or stops being a
    // trigger, keeps no old flag.
    int flags = object.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT |
                                               btCollisionObject::CF_NO_CONTACT_RESPONSE);
    if (slot.settings.isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    if (slot.IsDynamic()) {
        btVector3 inertia(0, 0, 0);
        slot.shape->calculateLocalInertia(slot.body.mass, inertia);
        object.setMassProps(slot.body.mass, inertia);
        flags &= ~btCollisionObject::CF_STATIC_OBJECT;
        object.setCollisionFlags(flags);
        object.updateInertiaTensor();
        // Forced, because a body that was kinematic carries DISABLE_DEACTIVATION, which the plain
        // setter does not replace.
        object.forceActivationState(ACTIVE_TAG);
        object.setDeactivationTime(0);
    } else {
        // Zero mass is Bullet's mark for a body that forces cannot move.
        object.setMassProps(0, btVector3(0, 0, 0));
        flags |= btCollisionObject::CF_STATIC_OBJECT;
        if (slot.hasBody) {
            // Kinematic: moved by SetPose, Bullet derives its velocity.
            flags = (flags & ~btCollisionObject::CF_STATIC_OBJECT) |
                    btCollisionObject::CF_KINEMATIC_OBJECT;
            // Bullet skips sleeping bodies when it works out kinematic velocities, so this one
            // must not fall asleep.
            object.forceActivationState(DISABLE_DEACTIVATION);
        }
        object.setCollisionFlags(flags);
        object.setLinearVelocity(btVector3(0, 0, 0));
        object.setAngularVelocity(btVector3(0, 0, 0));
    }
    if (slot.hasBody) {
        // Follows the mass setup, as Bullet turns the acceleration into a force using the body's
        // mass.
        ApplyGravity(slot);
        ApplyConstraints(slot);
        // Bullet multiplies velocity by (1 - damping) to the power of the step time, so this form
        // yields exp(-drag * time). Drag 1 gives a damping of about 0.632, and negative drag
        // counts as none.
        object.setDamping(1.0f - std::exp(-std::max(0.0f, slot.body.drag)),
                          1.0f - std::exp(-std::max(0.0f, slot.body.angularDrag)));
    }
}

void ColliderTable::ApplyGravity(ColliderSlot& slot) {
    btRigidBody& object = *slot.object;
    if (slot.body.useGravity && slot.IsDynamic()) {
        object.setFlags(object.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        object.setGravity(ToBt(gravity_));
    } else {
        // Without the flag, inserting a dynamic body would give it the world's gravity again.
        object.setFlags(object.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        object.setGravity(btVector3(0, 0, 0));
    }
}

void ColliderTable::ApplyConstraints(ColliderSlot& slot) {
    const auto c = slot.body.constraints;
    auto free = [c](RigidBodyConstraints f) { return HasConstraint(c, f) ? 0.0f : 1.0f; };
    slot.object->setLinearFactor(btVector3(free(RigidBodyConstraints::FreezePositionX),
                                           free(RigidBodyConstraints::FreezePositionY),
                                           free(RigidBodyConstraints::FreezePositionZ)));
    slot.object->setAngularFactor(btVector3(free(RigidBodyConstraints::FreezeRotationX),
                                            free(RigidBodyConstraints::FreezeRotationY),
                                            free(RigidBodyConstraints::FreezeRotationZ)));
    // The factors scale forces and impulses, not speed already present, so a newly frozen axis
    // would keep drifting. Velocity (3, -2, 1) with Y frozen becomes (3, 0, 1).
    if (slot.IsDynamic()) {
        slot.object->setLinearVelocity(slot.object->getLinearVelocity() *
                                       slot.object->getLinearFactor());
        slot.object->setAngularVelocity(slot.object->getAngularVelocity() *
                                        slot.object->getAngularFactor());
    }
}

// The object's transform is always current (SetPose writes it even while
// out of the world), so insertion keeps it.
void ColliderTable::Insert(ColliderSlot& slot) {
    btRigidBody* object = slot.object.get();
    // Keeps Bullet from interpolating from wherever the body was before it left the world.
    object->setInterpolationWorldTransform(object->getWorldTransform());
    world_.addRigidBody(object, static_cast<int>(LayerBit(slot.settings.layer)), -1);
    if (slot.IsDynamic()) object->activate(true);
    slot.inWorld = true;
}

void ColliderTable::Extract(ColliderSlot& slot) {
    world_.removeRigidBody(slot.object.get());
    slot.inWorld = false;
}

ColliderId ColliderTable::Create(const ColliderSettings& settings,
                                 std::unique_ptr<btCollisionShape> shape,
                                 const std::optional<RigidBodySettings>& body) {
    std::uint32_t index;
    if (!freeSlots_.empty()) {
        index = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        index = static_cast<std::uint32_t>(slots_.size());
        // Growth may move the slots, so a ColliderSlot reference must not be held across Create.
        // The Bullet objects stay put behind their pointers.
        slots_.emplace_back();
    }
    ColliderSlot& slot = slots_[index];
    slot.live = true;
    slot.settings = settings;
    slot.position = settings.position;
    slot.rotation = settings.rotation;
    slot.hasBody = body.has_value();
    slot.body = body.value_or(RigidBodySettings{});
    slot.body.mass = std::max(kMinBodyMass, slot.body.mass);
    slot.shape = std::move(shape);
    // The zero mass is a placeholder; Configure sets the real one.
    btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, slot.shape.get());
    slot.object = std::make_unique<btRigidBody>(info);
    // Must be set before Insert: adding the body can start pair filtering, which finds the slot
    // through this index.
    slot.object->setUserIndex(static_cast<int>(index));
    Configure(slot);
    slot.object->setWorldTransform(ShapeTransform(slot));
    if (settings.inWorld) Insert(slot);
    ++liveCount_;
    return {index, slot.generation};
}

void ColliderTable::Release(ColliderId id) {
    ColliderSlot* slot = Find(id);
    if (!slot) return;
    // Freed from user to used: the body points at the shape, a mesh shape at its index array, and
    // that array at the vertex and index data.
    slot->object.reset();
    slot->shape.reset();
    slot->mesh.reset();
    slot->meshVertices = {};
    slot->meshIndices = {};
    slot->live = false;
    // Raising the generation makes old ids fail in Find once the slot is reused. On overflow it
    // skips 0, so the table never hands out an id of generation 0.
    if (++slot->generation == 0) slot->generation = 1;
    freeSlots_.push_back(id.index);
    --liveCount_;
}

void ColliderTable::SetPose(ColliderSlot& slot, const glm::vec3& position,
                            const glm::quat& rotation) {
    glm::vec3 currentPosition = slot.position;
    glm::quat currentRotation = slot.rotation;
    // The target is compared with where the simulation has taken the body, not with the last pose
    // set.
    if (slot.IsDynamic()) OwnerPoseFromBody(slot, currentPosition, currentRotation);
    if (!PoseDiffers(currentPosition, currentRotation, position, rotation)) return;
    slot.position = position;
    slot.rotation = rotation;
    btRigidBody& object = *slot.object;
    object.setWorldTransform(ShapeTransform(slot));
    if (slot.IsDynamic()) {
        // A teleport, not a motion: the interpolation pose jumps along, and the body wakes to
        // react to its new surroundings.
        object.setInterpolationWorldTransform(object.getWorldTransform());
        object.activate(true);
    }
    // Automatic refresh is off for inactive bodies, so a moved static collider would otherwise
    // keep its old bounds. Outside the world there are none to update; insertion computes them.
    if (slot.inWorld) world_.updateSingleAabb(&object);
}

void ColliderTable::SetGravity(const glm::vec3& gravity) {
    gravity_ = gravity;
    world_.setGravity(ToBt(gravity));
    // Bullet skips sleeping and out-of-world bodies; every body follows here.
    for (auto& slot : slots_)
        if (slot.live && slot.hasBody) ApplyGravity(slot);
}

void ColliderTable::SetLayersMeet(int a, int b, bool meet) {
    // Both rows are written below to keep the matrix symmetric, because Rule looks only at the row
    // of its first collider.
    auto set = [](std::uint32_t& row, int layer, bool on) {
        row = on ? (row | LayerBit(layer)) : (row & ~LayerBit(layer));
    };
    set(layerMatrix_[a], b, meet);
    set(layerMatrix_[b], a, meet);
    for (auto& slot : slots_) {
        if (!slot.live || !slot.inWorld) continue;
        // The change is empty because leaving and re-entering is what discards the old pairs.
        // Dynamic bodies keep their velocity but wake up.
        Reinsert(slot, [] {});
    }
}

void ColliderTable::Step(float fixedDeltaTime) {
    // One substep of exactly the given size: the engine owns the accumulator.
    world_.stepSimulation(fixedDeltaTime, 1, fixedDeltaTime);
}

}  // namespace engine

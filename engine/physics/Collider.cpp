/*
 * Ties a collider component's life to a shape in the physics world. Awake gathers the settings and
 * has the subclass's Create build the shape out of the world; OnEnable then places and adds it,
 * OnDisable takes it out, and OnDestroy frees it. They share id_, which stays null when creation
 * fails, and the later lifecycle steps then return at once. Poses go both ways: PushPose sends the
 * transform to physics, ReadBackPose brings a simulated body's pose back, and both record the pose
 * version in syncedVersion_.
 */
#include "engine/physics/Collider.h"

#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

// Slot in the high 32 bits, generation in the low: slot 3, generation 2 gives 0x300000002.
uint64_t Collider::UserIdOf(const Collider& c) {
    ObjectId id = c.instanceId();
    return (static_cast<uint64_t>(id.slot) << 32) | id.generation;
}

Rigidbody* Collider::attachedRigidbody() const {
    Rigidbody* body = gameObject().GetComponent<Rigidbody>();
    return body && body->collider() == this ? body : nullptr;
}

void Collider::Awake() {
    PhysicsSystem& physics = PhysicsSystem::Of(world());
    ColliderSettings s;
    s.userId = UserIdOf(*this);
    s.layer = gameObject().layer;
    s.isTrigger = isTrigger;
    s.isCover = isCover;
    s.isCharacter = isCharacter;
    // PushPose sends only position and rotation, so scale has to go in at creation: into the
    // centre here, into the dimensions in Create.
    s.center = center * transform().lossyScale();
    s.position = transform().position();
    s.rotation = transform().rotation();
    s.inWorld = false;
    std::optional<RigidBodySettings> body;
    // With several colliders on one object, only the one the Rigidbody names gets the body
    // settings.
    if (Rigidbody* rb = gameObject().GetComponent<Rigidbody>(); rb && rb->collider() == this)
        body = rb->settings();
    id_ = Create(physics, s, body);
    if (id_.IsNull()) {
        log().Error("The collider on \"" + gameObject().Path() +
                    "\" has an invalid size or layer and is left out of physics.");
        return;
    }
    physics.Register(*this);
}

void Collider::OnEnable() {
    if (id_.IsNull()) return;
    PhysicsWorld& pw = PhysicsSystem::Of(world()).physicsWorld();
    // The layer may have changed since Awake read it.
    pw.SetLayer(id_, gameObject().layer);
    syncedVersion_ = ~0u;
    SyncPose();
    pw.AddToWorld(id_);
}

void Collider::OnDisable() {
    if (id_.IsNull()) return;
    PhysicsSystem& physics = PhysicsSystem::Of(world());
    physics.physicsWorld().RemoveFromWorld(id_);
    // Leaving its triggers is reported now, while both sides still exist.
    physics.AfterFixedStep();
}

void Collider::OnDestroy() {
    if (id_.IsNull()) return;
    PhysicsSystem& physics = PhysicsSystem::Of(world());
    // Unregistered while id_ still names a live shape; clearing it last makes later calls stop at
    // their null checks.
    physics.Unregister(*this);
    physics.physicsWorld().DestroyCollider(id_);
    id_ = {};
}

PhysicsWorld& Collider::physicsWorld() const {
    return PhysicsSystem::Of(world()).physicsWorld();
}

void Collider::PushPose(PhysicsWorld& physics) {
    syncedVersion_ = transform().poseVersion();
    physics.SetPose(id_, transform().position(), transform().rotation());
}

void Collider::ReadBackPose(PhysicsWorld& pw) {
    if (id_.IsNull()) return;
    // Static and kinematic colliders follow the transform, so nothing is read back for them.
    if (!pw.HasRigidBody(id_) || pw.IsKinematic(id_)) return;
    glm::vec3 p;
    glm::quat r;
    if (!pw.GetPose(id_, p, r)) return;
    transform().SetPositionAndRotation(p, r);
    // Taken after the write above, so physics' own move does not count as a new pose to push.
    syncedVersion_ = transform().poseVersion();
}

ColliderId BoxCollider::Create(PhysicsSystem& physics, const ColliderSettings& settings,
                               const std::optional<RigidBodySettings>& body) {
    glm::vec3 half = 0.5f * size * glm::abs(transform().lossyScale());
    return physics.physicsWorld().CreateBox(settings, half, body);
}

ColliderId SphereCollider::Create(PhysicsSystem& physics, const ColliderSettings& settings,
                                  const std::optional<RigidBodySettings>& body) {
    // A sphere cannot stretch, so the largest axis wins: radius 0.5 at scale (1, 2, 3) gives 1.5.
    glm::vec3 s = glm::abs(transform().lossyScale());
    return physics.physicsWorld().CreateSphere(settings, radius * std::max({s.x, s.y, s.z}), body);
}

ColliderId CapsuleCollider::Create(PhysicsSystem& physics, const ColliderSettings& settings,
                                   const std::optional<RigidBodySettings>& body) {
    glm::vec3 s = glm::abs(transform().lossyScale());
    return physics.physicsWorld().CreateCapsule(settings, radius * std::max(s.x, s.z), height * s.y,
                                                body);
}

ColliderId MeshCollider::Create(PhysicsSystem& physics, const ColliderSettings& settings,
                                const std::optional<RigidBodySettings>&) {
    std::vector<glm::vec3> scaled(vertices);
    for (auto& v : scaled) v *= transform().lossyScale();
    std::vector<uint32_t> idx;
    idx.reserve(indices.size());
    for (int i : indices) {
        // The null id makes Awake log the error and leave the mesh out.
        if (i < 0) return {};
        idx.push_back(static_cast<uint32_t>(i));
    }
    return physics.physicsWorld().CreateMesh(settings, scaled, idx);
}

}  // namespace engine

#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsTypes.h"

namespace engine {

class PhysicsSystem;
class PhysicsWorld;
class Rigidbody;

// A shape on an object, in the physics world while its object is active and
// it is enabled. Trigger volumes report enter and exit to the behaviours of
// both objects.
class Collider : public Behaviour {
public:
    bool isTrigger = false;
    bool isCover = false;      // characters take cover behind it
    bool isCharacter = false;  // part of a character (other characters' probes pass)
    glm::vec3 center{0.0f};    // offset in the object's frame, world units

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    ColliderId physicsId() const { return id_; }
    Rigidbody* attachedRigidbody() const;
    // Pushes the object's pose into the physics world when it changed.
    void SyncPose() { SyncPose(physicsWorld()); }
    void SyncPose(PhysicsWorld& physics) {
        if (!id_.IsNull() && transform().poseVersion() != syncedVersion_) PushPose(physics);
    }
    // Reads a simulated body's pose back into the object.
    void ReadBackPose(PhysicsWorld& physics);

    static uint64_t UserIdOf(const Collider& c);

protected:
    virtual ColliderId Create(PhysicsSystem& physics, const ColliderSettings& settings,
                              const std::optional<RigidBodySettings>& body) = 0;

private:
    PhysicsWorld& physicsWorld() const;
    void PushPose(PhysicsWorld& physics);

    ColliderId id_;
    uint32_t syncedVersion_ = ~0u;
};

class BoxCollider : public Collider {
public:
    glm::vec3 size{1.0f};  // full extents before the object's scale

protected:
    ColliderId Create(PhysicsSystem& physics, const ColliderSettings& settings,
                      const std::optional<RigidBodySettings>& body) override;
};

class SphereCollider : public Collider {
public:
    float radius = 0.5f;

protected:
    ColliderId Create(PhysicsSystem& physics, const ColliderSettings& settings,
                      const std::optional<RigidBodySettings>& body) override;
};

// Upright capsule: full height along the object's Y axis, caps included.
class CapsuleCollider : public Collider {
public:
    float radius = 0.5f;
    float height = 2.0f;

protected:
    ColliderId Create(PhysicsSystem& physics, const ColliderSettings& settings,
                      const std::optional<RigidBodySettings>& body) override;
};

// Static triangles in the object's frame.
class MeshCollider : public Collider {
public:
    std::vector<glm::vec3> vertices;
    std::vector<int> indices;

protected:
    ColliderId Create(PhysicsSystem& physics, const ColliderSettings& settings,
                      const std::optional<RigidBodySettings>& body) override;
};

}  // namespace engine

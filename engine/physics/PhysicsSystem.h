#pragma once

#include <memory>
#include <span>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/World.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

class Collider;
class Rigidbody;

// A ray-cast result in terms of the scene. The pointers are good for the
// frame they were returned in.
struct PhysicsHit {
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
    float distance = 0.0f;
    Collider* collider = nullptr;
    Transform* transform = nullptr;
    Rigidbody* rigidbody = nullptr;
    bool isTrigger = false;
};

// What happened on contact, for OnCollisionEnter.
struct Collision {
    Collider* collider = nullptr;  // the other collider
    GameObject* gameObject = nullptr;
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
};

// Which colliders a closest-hit query may stop at.
class ColliderFilter {
public:
    virtual bool Accepts(const Collider& collider) const = 0;

protected:
    ~ColliderFilter() = default;
};

// Keeps the physics world of a game world in step with its objects: poses
// in before each step and query, simulated poses out after each step, and
// contact call-backs to the behaviours of both objects.
class PhysicsSystem : public WorldSystem {
public:
    explicit PhysicsSystem(World& world);
    ~PhysicsSystem() override;

    static PhysicsSystem& Of(World& world) { return world.Service<PhysicsSystem>(); }

    PhysicsWorld& physicsWorld() { return physics_; }

    void FixedStep(float dt) override;
    void AfterFixedStep() override;

    void Register(Collider& c);
    void Unregister(Collider& c);
    Collider* ColliderOf(uint64_t userId) const;
    // Pushes every moved object's pose into the physics world.
    void SyncTransforms();

    // Queries. Every hit, in no guaranteed order; returns the count.
    int RaycastAll(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                   LayerMask mask, std::vector<PhysicsHit>& hits,
                   TriggerQuery triggers = TriggerQuery::Collide);
    bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                 LayerMask mask, PhysicsHit* hit = nullptr,
                 TriggerQuery triggers = TriggerQuery::Collide);
    // The nearest hit on a collider `accept` takes: the one the nearest of
    // RaycastAll's hits that it takes would be, without gathering them all.
    bool RaycastClosest(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                        LayerMask mask, const ColliderFilter& accept, PhysicsHit* hit = nullptr,
                        TriggerQuery triggers = TriggerQuery::Collide);
    bool Linecast(const glm::vec3& from, const glm::vec3& to, LayerMask mask,
                  PhysicsHit* hit = nullptr, TriggerQuery triggers = TriggerQuery::Collide);
    // True when the way is free; `ignore` are the character's own colliders.
    bool FreeSpaceProbe(const glm::vec3& origin, const glm::vec3& direction, float distance,
                        std::span<Collider* const> ignore, const FreeSpaceOptions& options = {});

private:
    PhysicsHit ToHit(const RaycastHit& h) const;
    void Deliver(Collider* self, Collider* other, const ContactEvent& e);

    World& world_;
    PhysicsWorld physics_;
    std::vector<Collider*> colliders_;
    uint64_t syncedEpoch_ = ~0ull;
    std::vector<ContactEvent> events_;
    std::vector<RaycastHit> scratch_;
    std::vector<uint64_t> ignoreScratch_;
};

}  // namespace engine

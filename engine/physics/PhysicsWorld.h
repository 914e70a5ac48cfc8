#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "engine/physics/PhysicsTypes.h"

namespace engine {

// One physics world per scene: colliders (box, sphere, capsule, static triangle
// mesh), rigid bodies, trigger volumes, layer filtering, ray queries and the
// contact events of each fixed step.
//
// Colliders are addressed by ColliderId; stale ids are ignored by every call
// (setters do nothing, getters return defaults). The owner writes each
// collider's pose with SetPose whenever its transform changes and, after Step,
// reads dynamic bodies back with GetPose.
//
// Triggers: a pair is a trigger pair when either side is a trigger; it is
// detected between any two colliders in the world, with or without bodies.
// Collision pairs need neither side to be a trigger and at least one side to
// be a dynamic (non-kinematic) body. Layers whose matrix entry is off never
// meet.
//
// Events: Step reports TriggerEnter, TriggerExit and CollisionEnter by
// comparing the touching pairs with those of the previous step. Removing a
// collider from the world (or destroying it) ends its trigger pairs at once:
// their TriggerExit is queued immediately and comes out of the next
// DrainEvents, whether or not a step runs in between. Enter and exit of a pair
// are each reported once.
//
// Not thread-safe; everything runs on the main thread.
class PhysicsWorld {
public:
    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // --- Colliders ---------------------------------------------------------
    // A null id comes back for a layer outside 0–31, a non-positive size, or a
    // mesh whose indices are not whole triangles inside the vertex list.
    // `height` of a capsule is its full height along local Y, caps included
    // (clamped to at least 2 × radius).
    ColliderId CreateBox(const ColliderSettings& settings, const glm::vec3& halfExtents,
                         const std::optional<RigidBodySettings>& body = std::nullopt);
    ColliderId CreateSphere(const ColliderSettings& settings, float radius,
                            const std::optional<RigidBodySettings>& body = std::nullopt);
    ColliderId CreateCapsule(const ColliderSettings& settings, float radius, float height,
                             const std::optional<RigidBodySettings>& body = std::nullopt);
    // Static only (no body). Vertices are in the owner's frame.
    ColliderId CreateMesh(const ColliderSettings& settings, std::span<const glm::vec3> vertices,
                          std::span<const std::uint32_t> indices);
    void DestroyCollider(ColliderId id);

    bool IsValid(ColliderId id) const;
    std::size_t ColliderCount() const;
    std::uint64_t GetUserId(ColliderId id) const;

    // Inactive objects are not in the world: they are not hit, not simulated
    // and leave every trigger they were in.
    void AddToWorld(ColliderId id);
    void RemoveFromWorld(ColliderId id);
    bool IsInWorld(ColliderId id) const;

    // The owner's world pose (the shape sits at `center` in that frame). Cheap
    // when nothing changed: only a real change touches the broadphase. For a
    // dynamic body this teleports it.
    void SetPose(ColliderId id, const glm::vec3& position, const glm::quat& rotation);
    // The owner's pose as the simulation has it (dynamic bodies move in Step).
    bool GetPose(ColliderId id, glm::vec3& position, glm::quat& rotation) const;

    void SetLayer(ColliderId id, int layer);  // ignored outside 0–31
    int GetLayer(ColliderId id) const;
    void SetTrigger(ColliderId id, bool isTrigger);
    bool IsTrigger(ColliderId id) const;
    void SetCover(ColliderId id, bool isCover);
    void SetCharacter(ColliderId id, bool isCharacter);

    // --- Rigid bodies (ignored on colliders created without one) -----------
    bool HasRigidBody(ColliderId id) const;
    void SetVelocity(ColliderId id, const glm::vec3& velocity);  // frozen axes stay 0
    glm::vec3 GetVelocity(ColliderId id) const;
    void SetAngularVelocity(ColliderId id, const glm::vec3& radiansPerSecond);
    glm::vec3 GetAngularVelocity(ColliderId id) const;
    // Forces (newtons) act over the next Step only.
    void AddForce(ColliderId id, const glm::vec3& force);
    void AddForceAtPosition(ColliderId id, const glm::vec3& force, const glm::vec3& worldPoint);
    void SetUseGravity(ColliderId id, bool useGravity);
    bool GetUseGravity(ColliderId id) const;
    void SetKinematic(ColliderId id, bool isKinematic);
    bool IsKinematic(ColliderId id) const;
    void SetConstraints(ColliderId id, RigidBodyConstraints constraints);
    RigidBodyConstraints GetConstraints(ColliderId id) const;
    void SetMass(ColliderId id, float mass);
    float GetMass(ColliderId id) const;

    // --- World -------------------------------------------------------------
    void SetGravity(const glm::vec3& gravity);  // default (0, -9.81, 0)
    glm::vec3 GetGravity() const;
    // Whether colliders on layers a and b meet (default: all pairs). Meant for
    // scene set-up: a change re-inserts every collider into the broadphase.
    void SetLayerCollision(int a, int b, bool collide);
    bool GetLayerCollision(int a, int b) const;

    // One fixed step of exactly `fixedDeltaTime` seconds; then the contact
    // events of this step are queued.
    void Step(float fixedDeltaTime);
    // Appends every queued event to `out` (which is not cleared) and empties
    // the queue.
    void DrainEvents(std::vector<ContactEvent>& out);

    // --- Queries -----------------------------------------------------------
    // The direction need not be unit length; a zero direction or a
    // non-positive distance hits nothing. A ray starting inside a box, sphere
    // or capsule does not hit it; mesh triangles are hit from either side. A
    // surface at the very end of the ray counts as hit (distance <=
    // maxDistance, with a 1 mm allowance for rounding). maxDistance is capped
    // at 100 km, so infinity may be passed.

    // Every collider the ray meets (one hit each, the nearest on that
    // collider), in no guaranteed order. `hits` is cleared first. Returns the
    // number of hits.
    int RaycastAll(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                   LayerMask layerMask, std::vector<RaycastHit>& hits,
                   TriggerQuery triggers = TriggerQuery::Collide) const;
    // The nearest hit; `hit` may be null.
    bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                 LayerMask layerMask, RaycastHit* hit = nullptr,
                 TriggerQuery triggers = TriggerQuery::Collide) const;
    // The nearest hit on a collider `accept` takes (triggers by `triggers`);
    // the same hit as the nearest of RaycastAll's that `accept` takes.
    bool RaycastClosest(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                        LayerMask layerMask, TriggerQuery triggers, const HitFilter& accept,
                        RaycastHit* hit) const;
    // Whether anything lies on the segment from `from` to `to`; the nearest hit.
    bool Linecast(const glm::vec3& from, const glm::vec3& to, LayerMask layerMask,
                  RaycastHit* hit = nullptr, TriggerQuery triggers = TriggerQuery::Collide) const;

    // Route movement's look-ahead: true when the way from `origin` along
    // `direction` for `distance` is free. Colliders whose userId is in
    // `ignoreUserIds` (the character's own) never block, nor do triggers;
    // covers block unless options say otherwise; other characters do not
    // block unless options say so; everything else on the mask blocks.
    bool FreeSpaceProbe(const glm::vec3& origin, const glm::vec3& direction, float distance,
                        std::span<const std::uint64_t> ignoreUserIds,
                        const FreeSpaceOptions& options = {}) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine

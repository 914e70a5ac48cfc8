/*
 * Passes a component's body settings and motion calls on to the physics world. Each call looks up
 * the collider's id afresh, and a null id means there is no body to act on yet. Setters for
 * settings write the field before forwarding, so a value set early still reaches settings();
 * velocities and forces have no field here and are dropped without an id.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsSystem.h"

namespace engine {

namespace {

// The body's id in the physics world, or none before its collider exists.
ColliderId BodyId(const Rigidbody& rb) {
    // Nothing is cached, so a changed collider or id is picked up by the next call.
    Collider* c = rb.collider();
    return c ? c->physicsId() : ColliderId{};
}

}  // namespace

// A snapshot of the fields. Writing a public field directly changes only later snapshots, while
// the setters also update an existing body.
RigidBodySettings Rigidbody::settings() const {
    RigidBodySettings s;
    s.mass = mass;
    s.useGravity = useGravity;
    s.isKinematic = isKinematic;
    s.drag = drag;
    s.angularDrag = angularDrag;
    s.constraints = constraints;
    return s;
}

// May be null when the object has no collider; BodyId relies on that.
Collider* Rigidbody::collider() const {
    return gameObject().GetComponent<Collider>();
}

glm::vec3 Rigidbody::velocity() const {
    ColliderId id = BodyId(*this);
    return id.IsNull() ? glm::vec3(0.0f)
                       : PhysicsSystem::Of(world()).physicsWorld().GetVelocity(id);
}

// Has no effect before the body exists, so an initial velocity must be set afterwards. Frozen axes
// stay 0, so velocity() may differ from `v`.
void Rigidbody::SetVelocity(const glm::vec3& v) {
    if (ColliderId id = BodyId(*this); !id.IsNull())
        PhysicsSystem::Of(world()).physicsWorld().SetVelocity(id, v);
}

glm::vec3 Rigidbody::angularVelocity() const {
    ColliderId id = BodyId(*this);
    return id.IsNull() ? glm::vec3(0.0f)
                       : PhysicsSystem::Of(world()).physicsWorld().GetAngularVelocity(id);
}

void Rigidbody::SetAngularVelocity(const glm::vec3& v) {
    if (ColliderId id = BodyId(*this); !id.IsNull())
        PhysicsSystem::Of(world()).physicsWorld().SetAngularVelocity(id, v);
}

void Rigidbody::SetUseGravity(bool on) {
    useGravity = on;
    if (ColliderId id = BodyId(*this); !id.IsNull())
        PhysicsSystem::Of(world()).physicsWorld().SetUseGravity(id, on);
}

// The field is written even without a body, so the choice is not lost.
void Rigidbody::SetKinematic(bool on) {
    isKinematic = on;
    if (ColliderId id = BodyId(*this); !id.IsNull())
        PhysicsSystem::Of(world()).physicsWorld().SetKinematic(id, on);
}

void Rigidbody::SetConstraints(RigidBodyConstraints c) {
    constraints = c;
    if (ColliderId id = BodyId(*this); !id.IsNull())
        PhysicsSystem::Of(world()).physicsWorld().SetConstraints(id, c);
}

void Rigidbody::SetMass(float m) {
    mass = m;
    if (ColliderId id = BodyId(*this); !id.IsNull())
        PhysicsSystem::Of(world()).physicsWorld().SetMass(id, m);
}

// Lasts for one step; a steady push needs a call before every fixed step.
void Rigidbody::AddForce(const glm::vec3& force) {
    if (ColliderId id = BodyId(*this); !id.IsNull())
        PhysicsSystem::Of(world()).physicsWorld().AddForce(id, force);
}

// Both the force and the point are in world space, not relative to the object.
void Rigidbody::AddForceAtPosition(const glm::vec3& force, const glm::vec3& worldPoint) {
    if (ColliderId id = BodyId(*this); !id.IsNull())
        PhysicsSystem::Of(world()).physicsWorld().AddForceAtPosition(id, force, worldPoint);
}

}  // namespace engine

#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/physics/PhysicsTypes.h"

namespace engine {

class Collider;

// Makes the first collider of its object a simulated body, moved by the
// fixed step. Settings made before the collider enters the world are used
// when it is created; later changes go straight to the simulation.
class Rigidbody : public Component {
public:
    float mass = 1.0f;
    float drag = 0.0f;
    float angularDrag = 0.05f;
    bool useGravity = true;
    bool isKinematic = false;
    RigidBodyConstraints constraints = RigidBodyConstraints::None;

    RigidBodySettings settings() const;
    Collider* collider() const;

    glm::vec3 velocity() const;
    void SetVelocity(const glm::vec3& v);
    glm::vec3 angularVelocity() const;
    void SetAngularVelocity(const glm::vec3& v);
    void SetUseGravity(bool on);
    void SetKinematic(bool on);
    void SetConstraints(RigidBodyConstraints c);
    void SetMass(float m);
    // Newtons, acting over the next fixed step.
    void AddForce(const glm::vec3& force);
    void AddForceAtPosition(const glm::vec3& force, const glm::vec3& worldPoint);
};

}  // namespace engine

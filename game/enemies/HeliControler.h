#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsTypes.h"
#include "kits/PhysicsLayers.h"

namespace engine {
class GameObject;
class Rigidbody;
}  // namespace engine
namespace kit {
class Walker;
}
class NPCAttackHeli;

// An enemy helicopter: it flies a loop of waypoints that is kept at the
// player's position (so the loop travels with him), spins its rotors, and
// opens fire through its gunner whenever it is inside its ring of distances
// from the player (both bounds exclusive) with its nose within 60 degrees
// of him. A crash (its explosive body) stops all of it.
class HeliControler : public engine::Behaviour {
public:
    static constexpr float kRotationSpeed = 500.0f;  // degrees per frame, not scaled by time
    static constexpr float kFacingDot = 0.5f;        // cos 60 degrees
    // Layers 0, 10, 11, 13 and 20, whatever the scene says.
    static constexpr engine::LayerMask kSearchMask =
        engine::LayerBit(kit::layer::kWorld) | engine::LayerBit(kit::layer::kGunnerTarget) |
        engine::LayerBit(kit::layer::kPlayerBody) | engine::LayerBit(kit::layer::kCharacters) |
        engine::LayerBit(kit::layer::kPlayerSecondBody);

    // Content.
    engine::Ref<engine::Transform> waypointsHoder;  // parent of the waypoints; kept at the player
    std::vector<engine::Ref<engine::Transform>> waypoints;  // the loop, in order
    float waypointRadius = 1.5f;                            // world units: a waypoint reached
    float damping = 0.1f;  // 1/s: how fast the heading turns toward the waypoint
    float speed = 1.5f;    // velocity per unit of heading
    bool loop = false;     // round again after the last waypoint; else stop there
    bool faceHeading = true;
    bool notMoving = false;  // parked: no flight, rotors or fire
    engine::Ref<engine::Transform> topRotor, backRotor;
    float startFireRadiousMin = 0.0f;  // world units from the player
    float startFireRadiousMax = 0.0f;
    float eyeHeight = 1.8f;  // world units above the helicopter: the gunner's ray starts there

    // State.
    engine::Ref<engine::GameObject> playerObj;
    engine::Ref<engine::Transform> playerTransform, target;
    engine::Ref<kit::Walker> FPSWalker;
    float targetEyeHeight = 0.0f;  // a quarter of the player's height
    glm::vec3 lastVisibleTargetPosition{0.0f};
    engine::LayerMask searchMask = kSearchMask;
    engine::Ref<NPCAttackHeli> attackHeli;
    bool isDestroyed = false;       // crashed
    bool dirTowardsTarget = false;  // the nose within 60 degrees of the player
    glm::vec3 currentHeading{0.0f};
    glm::vec3 currentHeadingRotation{0.0f};
    int targetwaypoint = 0;
    engine::Ref<engine::Transform> xform;
    engine::Ref<engine::Rigidbody> body;  // when the helicopter has one

    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnDestroy() override;

    // Whether the last physics step opened fire.
    bool firing() const { return firing_; }

private:
    bool Flies() const;
    void TraceState(const char* state);

    bool firing_ = false;
};

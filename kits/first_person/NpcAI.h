#pragma once

#include <glm/glm.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsTypes.h"
#include "kits/PhysicsLayers.h"

namespace kit {

class AttackHook;
class Walker;

// A first-person enemy soldier's brain: it notices the player (within its
// listening range, or at once when hunting or attacked), keeps the place it
// last saw him, turns to him, and while he is within shooting range and in
// sight pulls its trigger every `shootDelay` seconds through the attack
// hook beside it (the game's gunfire). A soldier with a side (an Actor)
// fights the nearest character of another side it has noticed and sees,
// the player or one of his allies.
class NpcAI : public engine::Behaviour {
public:
    engine::Ref<engine::Transform> target;           // what it attacks now; absent when none
    engine::Ref<engine::Transform> playerTransform;  // the scene's first-person player when unset
    engine::Ref<engine::GameObject> playerObj;
    engine::Ref<Walker> FPSWalker;
    engine::Ref<NpcAI> targetAI;  // another character it attacks, when not the player
    glm::vec3 lastVisibleTargetPosition{0.0f};
    float eyeHeight = 1.6f;        // world units above this enemy's position
    float targetEyeHeight = 1.6f;  // world units above the target's position
    engine::LayerMask searchMask =
        engine::LayerBit(layer::kWorld) | engine::LayerBit(layer::kPlayerBody) |
        engine::LayerBit(layer::kCharacters) | engine::LayerBit(layer::kPlayerSecondBody);
    float listenRange = 30.0f;    // world units: notices the player within it
    float attackRange = 60.0f;    // world units: turns to and tracks the player within it
    float shootRange = 50.0f;     // world units: fires within it
    bool huntPlayer = false;      // knows where the player is from the start
    bool playerAttacked = false;  // the player shot near it
    float shootDelay = 1.0f;      // seconds of game time between attacks
    float turnSpeed = 360.0f;     // degrees per second

    void Start() override;
    void Update() override;

    // Stops the soldier: no more sight, turning or attacks; switches it off.
    void Stop();
    // Takes up the fight again after a Stop (a hit it lived through).
    void Resume();
    bool stopped() const { return stopped_; }
    // Whether the player was in sight this frame.
    bool seesTarget() const { return seesTarget_; }
    // Whether it is after a character other than the player (an ally).
    bool targetsCharacter() const { return targetsCharacter_; }

private:
    // A clear line from its eyes to `point`, where only `target`'s own
    // colliders may stand.
    bool CanSee(const glm::vec3& point, const engine::GameObject* target) const;
    bool Noticed(float distance) const;
    // The nearest character of another side, not the player, that it has
    // noticed and sees closer than `within`; null when none.
    engine::Transform* NearestOtherSide(float& within) const;
    void TurnToward(const glm::vec3& point, float dt);

    double nextAttack_ = 0.0;
    bool seesTarget_ = false;
    bool targetsCharacter_ = false;
    bool stopped_ = false;
};

}  // namespace kit

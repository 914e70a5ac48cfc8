#pragma once

#include <glm/glm.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace kit {

class Gun;

// One frame's movement request.
struct CharacterMovement {
    glm::vec3 Direction{0.0f};  // world space; flattened to the ground plane
    float Magnitude = 0.0f;     // 0.5 walk, 1 run, 2 sprint
    float MinDuration = 0.0f;   // seconds the input keeps acting
    bool IsSlowedDown = false;
};

// Moves a character from the inputs it is given each frame, keeps it on the
// navigation mesh, takes cover next to cover colliders, carries and fires
// its gun, and dies.
class CharacterMotor : public engine::Behaviour {
public:
    // Content.
    float WalkSpeed = 1.5f;          // m/s at magnitude 0.5
    float RunSpeed = 3.5f;           // m/s at magnitude 1
    float SprintSpeed = 5.5f;        // m/s at magnitude 2
    float TurnSpeed = 720.0f;        // degrees per second toward the walking direction
    float CoverSearchRadius = 1.5f;  // a cover collider this close can be taken
    bool IsAlive = true;
    engine::Ref<Gun> Weapon;  // the gun in hand; may be absent
    int Grenades = 0;

    void Update() override;

    // Inputs, consumed by the next Update.
    void InputMovement(const CharacterMovement& movement);
    void InputImmediateCoverSearch();
    void InputLeaveCover();
    void InputAim(const glm::vec3& target);
    void InputFire();  // pull the trigger this frame
    void InputReload();
    void InputTakeGrenade();
    void InputThrowGrenade();
    void InputEquip(Gun* gun);

    // State.
    bool IsInCover() const { return inCover_; }
    bool IsMoving() const { return moving_; }
    bool HasGrenadeInHand() const { return grenadeInHand_; }
    const glm::vec3& AimTarget() const { return aimTarget_; }
    float CurrentSpeed() const { return currentSpeed_; }
    // Metres per second for a movement magnitude: walk, run and sprint
    // speeds at 0.5, 1 and 2, straight lines between (and up from 0).
    float SpeedFor(float magnitude) const;

    // Stops the character for good.
    virtual void Die();

private:
    // Moves along the ground, held on the navigation mesh when there is one.
    void Step(const glm::vec3& direction, float distance);
    // Turns toward the flat `direction` at TurnSpeed.
    void Turn(const glm::vec3& direction, float dt);
    // Whether a cover collider lies within CoverSearchRadius.
    bool FindCover();

    CharacterMovement movement_;
    float movementLeft_ = 0.0f;
    bool hasMovement_ = false;
    bool inCover_ = false;
    bool moving_ = false;
    bool grenadeInHand_ = false;
    bool hasAim_ = false;
    glm::vec3 aimTarget_{0.0f};
    float currentSpeed_ = 0.0f;
};

}  // namespace kit

/*
 * Turns the inputs a character is given into motion, aim, shots and animation. Movement and aim
 * are stored by their Input methods and used by Update, while cover searches, fire, reload and
 * grenade inputs act at once inside the call. A movement lasts until its time has run out, an aim
 * only to the end of the next Update, so whoever fires has to aim again each frame. Once IsAlive
 * is false the inputs are ignored and Update does nothing but drop what was pending.
 */
#include "kits/third_person/CharacterMotor.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/navigation/NavigationSystem.h"
#include "engine/physics/Collider.h"
#include "engine/render/Animator.h"
#include "kits/third_person/Actor.h"
#include "kits/third_person/Gun.h"
#include "kits/third_person/RayQueries.h"

namespace kit {

namespace {

constexpr glm::vec3 kUp{0.0f, 1.0f, 0.0f};
// How far a step may land from the mesh and still be pulled onto it.
constexpr float kNavMeshSnap = 2.0f;
// Rays of the cover search, spread around the character at waist height.
constexpr int kCoverRays = 16;
constexpr float kCoverRayHeight = 0.5f;
constexpr float kPi = 3.14159265358979f;

// Yaw in radians about the up axis, 0 along +Z and growing toward +X, so (1, 0, 0) gives pi/2.
// This matches a rotation about kUp, which lets Turn pass the sum straight to angleAxis.
float YawOf(const glm::vec3& direction) {
    return std::atan2(direction.x, direction.z);
}

}  // namespace

// With the default speeds, 0.25 gives 0.75 m/s, 0.75 gives 2.5 and 1.5 gives 4.5. Anything above 2
// stays at SprintSpeed.
float CharacterMotor::SpeedFor(float magnitude) const {
    if (magnitude <= 0.0f) return 0.0f;
    if (magnitude <= 0.5f) return WalkSpeed * magnitude / 0.5f;
    if (magnitude <= 1.0f) return WalkSpeed + (RunSpeed - WalkSpeed) * (magnitude - 0.5f) / 0.5f;
    if (magnitude <= 2.0f) return RunSpeed + (SprintSpeed - RunSpeed) * (magnitude - 1.0f);
    return SprintSpeed;
}

void CharacterMotor::Update() {
    moving_ = false;
    currentSpeed_ = 0.0f;
    // IsAlive is public and may be cleared without Die, so pending input is dropped here too.
    if (!IsAlive) {
        hasMovement_ = false;
        hasAim_ = false;
        return;
    }
    const float dt = time().deltaTime;
    if (hasMovement_) {
        glm::vec3 flat(movement_.Direction.x, 0.0f, movement_.Direction.z);
        const float length = glm::length(flat);
        const float speed = SpeedFor(movement_.Magnitude);
        // A zero or purely vertical direction has no heading, and dividing by its length would
        // give NaN. The request's time still runs down below.
        if (length > 1e-6f && speed > 0.0f) {
            // Normalised so that only Magnitude sets the speed, not the length of Direction.
            flat /= length;
            Step(flat, speed * dt);
            Turn(flat, dt);
            moving_ = true;
            currentSpeed_ = speed;
            if (movement_.Magnitude > 1.0f) inCover_ = false;  // a sprint breaks cover
        }
        // Time is taken off after the step, so a MinDuration of 0 still moves for one frame. With
        // 0.05 s and frames of 0.02 s the input acts on three frames.
        movementLeft_ -= dt;
        if (movementLeft_ <= 0.0f) hasMovement_ = false;
    }
    // The body's animation follows the motor.
    if (auto* animator = GetComponent<engine::Animator>()) {
        // The aim flag has to reach the animator before it is cleared at the end of Update.
        animator->SetFloat("Speed", currentSpeed_);
        animator->SetBool("Aim", hasAim_);
        animator->SetBool("Crouch", inCover_);
    }
    // Aim is given afresh each frame by whoever fires.
    hasAim_ = false;
}

void CharacterMotor::Step(const glm::vec3& direction, float distance) {
    engine::Transform& t = transform();
    const glm::vec3 from = t.position();
    glm::vec3 to = from + direction * distance;
    engine::NavigationSystem& nav = engine::NavigationSystem::Of(world());
    if (nav.EnsureBaked()) {
        glm::vec3 onMesh;
        if (!nav.SamplePosition(to, kNavMeshSnap, onMesh)) return;  // off the mesh: stay
        // The sampled point also supplies the height, which is how the character follows slopes.
        to = onMesh;
    } else {
        to.y = from.y;
    }
    t.SetPosition(to);
}

void CharacterMotor::Turn(const glm::vec3& direction, float dt) {
    engine::Transform& t = transform();
    const float current = YawOf(t.forward());
    // The raw difference can go the long way round: from 170 to -170 degrees it is -340, which the
    // loops below wrap to +20.
    float delta = YawOf(direction) - current;
    while (delta > kPi) delta -= 2.0f * kPi;
    while (delta < -kPi) delta += 2.0f * kPi;
    // At 720 degrees per second and 60 frames per second this allows 12 degrees a frame.
    const float maxStep = glm::radians(TurnSpeed) * dt;
    delta = std::clamp(delta, -maxStep, maxStep);
    t.SetRotation(glm::angleAxis(current + delta, kUp));
}

bool CharacterMotor::FindCover() {
    const glm::vec3 origin = transform().position() + kUp * kCoverRayHeight;
    for (int i = 0; i < kCoverRays; ++i) {
        // Rays are 22.5 degrees apart. At a radius of 1.5 their ends lie about 0.59 units from
        // each other, so a narrower collider can fall between two of them.
        const float angle = 2.0f * kPi * static_cast<float>(i) / kCoverRays;
        const glm::vec3 dir(std::sin(angle), 0.0f, std::cos(angle));
        for (const engine::PhysicsHit& h :
             SolidHits(world(), origin, dir, CoverSearchRadius, engine::kAllLayers))
            if (h.collider && h.collider->isCover && !BelongsTo(*h.collider, &gameObject()))
                return true;
    }
    return false;
}

void CharacterMotor::InputMovement(const CharacterMovement& movement) {
    if (!IsAlive) return;
    movement_ = movement;
    // A new request replaces the old one together with whatever time it had left.
    movementLeft_ = movement.MinDuration;
    hasMovement_ = true;
}

void CharacterMotor::InputImmediateCoverSearch() {
    if (!IsAlive) return;
    // A search that finds nothing also ends the cover the character was in.
    inCover_ = FindCover();
}

void CharacterMotor::InputLeaveCover() {
    if (!IsAlive) return;
    inCover_ = false;
}

void CharacterMotor::InputAim(const glm::vec3& target) {
    if (!IsAlive) return;
    aimTarget_ = target;
    hasAim_ = true;
}

// Call InputAim first in the same frame. Without a current aim the shot goes straight ahead of the
// body, to a point at the gun's range.
void CharacterMotor::InputFire() {
    if (!IsAlive) return;
    Gun* gun = Weapon.get();
    if (!gun) return;
    glm::vec3 target = aimTarget_;
    if (!hasAim_) {
        const engine::Transform& from = gun->Muzzle ? *gun->Muzzle : gun->transform();
        target = from.position() + transform().forward() * gun->Distance;
    }
    gun->TryFire(target, &gameObject());
}

void CharacterMotor::InputReload() {
    if (!IsAlive) return;
    if (Gun* gun = Weapon.get()) gun->Reload();
}

void CharacterMotor::InputTakeGrenade() {
    // Taking a grenade only marks it as in hand; the count drops on the throw, so taking twice
    // costs nothing extra.
    if (!IsAlive || Grenades <= 0) return;
    grenadeInHand_ = true;
}

void CharacterMotor::InputThrowGrenade() {
    if (!IsAlive || !grenadeInHand_) return;
    grenadeInHand_ = false;
    Grenades = std::max(Grenades - 1, 0);
}

void CharacterMotor::InputEquip(Gun* gun) {
    if (!IsAlive) return;
    Weapon.Reset(gun);
}

void CharacterMotor::Die() {
    IsAlive = false;
    hasMovement_ = false;
    moving_ = false;
    hasAim_ = false;
    grenadeInHand_ = false;
    currentSpeed_ = 0.0f;
    // Actor keeps its own alive flag, which target searches read, so it has to change along with
    // the motor's.
    if (auto* actor = GetComponent<Actor>()) actor->IsAlive = false;
    if (auto* animator = GetComponent<engine::Animator>()) animator->SetBool("Dead", true);
}

}  // namespace kit

#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "engine/render/RenderView.h"

namespace longshot::window {

// The bones of a body, parents before children. A character's skeleton
// runs from the hips: torso, head, the two arms (upper arm, forearm,
// hand) and legs (thigh, shin); the right hand carries the rifle.
// Helicopters spin their rotors; everything else is Fixed.
enum class Joint {
    Fixed,
    Root,
    Torso,
    Head,
    ArmLeft,
    ForearmLeft,
    HandLeft,
    ArmRight,
    ForearmRight,
    HandRight,
    LegLeft,
    ShinLeft,
    LegRight,
    ShinRight,
    Rotor,
    TailRotor
};
inline constexpr int kJointCount = 16;
using JointMatrices = std::array<glm::mat4, kJointCount>;

// The bone a name in content means ("HandRight"), or false.
bool JointNamed(std::string_view name, Joint& out);

// Where each bone turns, in the rest pose (standing, arms down, facing +z).
glm::vec3 JointPivot(Joint joint);

// A body's pose: each bone's turn about its pivot (radians; y, then x, then
// z), the whole body moved and turned about a point on the ground, and
// where the rifle's grip is held (in the body's space: the arms reach for
// it).
struct Pose {
    std::array<glm::vec3, kJointCount> turn{};
    glm::vec3 offset{0.0f};
    glm::vec3 body{0.0f};
    glm::vec3 pivot{0.0f};
    glm::vec3 grip{0.0f};
    glm::vec3 gripTurn{0.0f};
    glm::vec3 support{0.0f};  // the left hand's way off the fore-grip (reloading)

    // This pose moved `w` (0-1) of the way to `to`.
    Pose Towards(const Pose& to, float w) const;
};

// A clip made by code: key poses at times, sampled between them.
enum class ClipId {
    Idle,
    Aim,
    Fire,
    Reload,
    Walk,
    Run,
    Crouch,
    Prone,
    Hit,
    DeathBackward,
    DeathForward,
    DeathLeft,
    DeathRight
};
inline constexpr int kClipCount = 13;

struct Clip {
    ClipId id = ClipId::Idle;
    float duration = 1.0f;  // seconds
    bool loop = false;
    std::vector<std::pair<float, Pose>> keys;  // times from 0 to duration

    Pose Sample(float seconds) const;
};

// What a character's animation has run through so far; the renderer keeps
// one per object and moves it on with game time.
struct PoseClock {
    uint32_t variant = 0;     // picks the look and the way he falls
    float age = 0.0f;         // seconds drawn (idle breathing)
    float stride = 0.0f;      // 0-1 through the walk (and run) cycle
    float aim = 0.0f;         // 0 lowered to 1 raised
    float crouch = 0.0f;      // 0 standing to 1 crouched
    float prone = 0.0f;       // 0 to 1 on the belly
    float dead = -1.0f;       // seconds since he fell; below 0 alive
    float hit = 10.0f;        // seconds since the last hit
    float fired = 10.0f;      // seconds since the last shot
    float reloading = 10.0f;  // seconds since a reload began
    bool wasHit = false;
    bool wasFiring = false;
    bool wasReloading = false;
    void Advance(const engine::PoseState& pose, float dt);
};

// The character clips and the blend of them that the animator's
// parameters ask for.
class Animations {
public:
    Animations();
    const Clip& clip(ClipId id) const { return clips_[static_cast<size_t>(id)]; }

    // The body's pose now: the walk or run by speed, crouched or prone,
    // the rifle raised to aim, recoil, reload, a flinch, or a fall.
    Pose Blend(const engine::PoseState& pose, const PoseClock& clock) const;
    // The bones' matrices for a pose; `armed` bodies hold the rifle in both
    // hands, so their arms reach for the grip and the fore-grip.
    static void Solve(const Pose& pose, bool armed, JointMatrices& out);

private:
    std::array<Clip, kClipCount> clips_;
};

}  // namespace longshot::window

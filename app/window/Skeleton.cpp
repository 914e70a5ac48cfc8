/*
 * Turns what a body is doing into one matrix per joint. PoseClock::Advance keeps the timers and
 * weights, Animations::Blend samples the clips by them and layers the results into a single Pose,
 * and Solve walks the joint tree to make matrices from rest to posed model space. For an armed
 * body Solve then places the rifle and both hands and has Reach bend the arms to meet them. The
 * clips are built once in the Animations constructor. Advance should run before Blend in a frame,
 * because Blend reads the clock and does not change it.
 */
#include "app/window/Skeleton.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

namespace longshot::window {

namespace {

constexpr size_t J(Joint j) {
    return static_cast<size_t>(j);
}

// Entry n is the parent of the joint with value n, so the order must follow the Joint enum. A
// parent also has to come before its children, as Solve fills the matrices in one forward pass.
constexpr Joint kParent[kJointCount] = {
    Joint::Fixed,    Joint::Fixed,        Joint::Root,        Joint::Torso,
    Joint::Torso,    Joint::ArmLeft,      Joint::ForearmLeft, Joint::Torso,
    Joint::ArmRight, Joint::ForearmRight, Joint::Root,        Joint::LegLeft,
    Joint::Root,     Joint::LegRight,     Joint::Fixed,       Joint::Fixed,
};

// Fixed and the two rotors are left out on purpose of lookup: JointNamed reports them as unknown.
constexpr std::pair<std::string_view, Joint> kNames[] = {
    {"Root", Joint::Root},
    {"Torso", Joint::Torso},
    {"Head", Joint::Head},
    {"ArmLeft", Joint::ArmLeft},
    {"ForearmLeft", Joint::ForearmLeft},
    {"HandLeft", Joint::HandLeft},
    {"ArmRight", Joint::ArmRight},
    {"ForearmRight", Joint::ForearmRight},
    {"HandRight", Joint::HandRight},
    {"LegLeft", Joint::LegLeft},
    {"ShinLeft", Joint::ShinLeft},
    {"LegRight", Joint::LegRight},
    {"ShinRight", Joint::ShinRight},
};

// The centre of each fist in the rest pose: the rifle's grip sits in the
// right one, pointing +z; the left one holds the fore-grip.
constexpr glm::vec3 kGripRest{0.26f, 0.82f, 0.02f};
// Both fist centres repeat the hand boxes' positions in the character model, and the right one
// also the offset that puts the gun there. Change them together or the rifle drifts out of the
// hand.
constexpr glm::vec3 kSupportRest{-0.26f, 0.82f, 0.02f};
// The fore-grip from the grip, along the rifle.
constexpr glm::vec3 kForeGrip{0.0f, 0.03f, 0.25f};

// Angles in radians, applied about z first, then x, then y: the same order the model builder uses
// for its degrees.
glm::mat4 Turn(const glm::vec3& e) {
    glm::mat4 m(1.0f);
    if (e.y != 0.0f) m = glm::rotate(m, e.y, {0, 1, 0});
    if (e.x != 0.0f) m = glm::rotate(m, e.x, {1, 0, 0});
    if (e.z != 0.0f) m = glm::rotate(m, e.z, {0, 0, 1});
    return m;
}

// Moves the pivot to the origin, turns, and moves it back, so the pivot itself stays put.
glm::mat4 About(const glm::vec3& pivot, const glm::vec3& turn) {
    return glm::translate(glm::mat4(1.0f), pivot) * Turn(turn) *
           glm::translate(glm::mat4(1.0f), -pivot);
}

// The w of 1 makes the matrix's translation count; a direction needs the 3x3 part instead.
glm::vec3 Apply(const glm::mat4& m, const glm::vec3& p) {
    return glm::vec3(m * glm::vec4(p, 1.0f));
}

// A bone whose rest segment ran from `restFrom` to `restTo`, laid now from
// `from` towards `to`.
glm::mat4 Lay(const glm::vec3& from, const glm::vec3& to, const glm::vec3& restFrom,
              const glm::vec3& restTo) {
    // The bone is turned but not stretched: `restFrom` lands exactly on `from`, while the far end
    // lies towards `to` at the rest length. If the two points coincide there is no direction to
    // normalize, so the rest orientation is kept.
    const glm::vec3 want = to - from;
    const glm::quat q = glm::length(want) < 1e-5f ? glm::quat(1, 0, 0, 0)
                                                  : glm::rotation(glm::normalize(restTo - restFrom),
                                                                  glm::normalize(want));
    return glm::translate(glm::mat4(1.0f), from) * glm::toMat4(q) *
           glm::translate(glm::mat4(1.0f), -restFrom);
}

// An arm reaching from its shoulder for `wrist`, the elbow bent towards `pole`.
void Reach(const JointMatrices& m, Joint arm, const glm::vec3& wrist, const glm::vec3& pole,
           JointMatrices& out) {
    // Relies on the enum listing arm, forearm and hand one after another on both sides.
    const Joint fore = static_cast<Joint>(static_cast<int>(arm) + 1);
    const Joint hand = static_cast<Joint>(static_cast<int>(arm) + 2);
    const glm::vec3 s0 = JointPivot(arm), e0 = JointPivot(fore), w0 = JointPivot(hand);
    const float upper = glm::distance(s0, e0), lower = glm::distance(e0, w0);
    // The shoulder is read before anything is written, and only the arm and forearm are written,
    // so `m` and `out` may be the same array, as they are in Solve.
    const glm::vec3 shoulder = Apply(m[J(Joint::Torso)], s0);
    glm::vec3 toWrist = wrist - shoulder;
    const float length = glm::length(toWrist);
    const glm::vec3 dir = length > 1e-5f ? toWrist / length : glm::vec3(0, -1, 0);
    // The lower bound keeps the division below away from zero; the upper one keeps a trace of
    // bend. The bones are about 0.301 and 0.280 long, so a wrist farther off than 0.580 gets a
    // nearly straight arm.
    const float d = std::clamp(length, 0.05f, (upper + lower) * 0.999f);
    // Law of cosines for the angle at the shoulder. With d = 0.4 the cosine is about 0.715, or 44
    // degrees, which puts the elbow 0.215 along the line to the wrist and 0.210 to the side. The
    // clamp keeps the square root below real.
    const float cosA =
        std::clamp((upper * upper + d * d - lower * lower) / (2.0f * upper * d), -1.0f, 1.0f);
    // Removes the part of the pole that runs along the arm, leaving the sideways direction for the
    // elbow. A pole parallel to the arm leaves nothing, so straight down stands in.
    glm::vec3 side = pole - dir * glm::dot(pole, dir);
    side = glm::length(side) > 1e-5f ? glm::normalize(side) : glm::vec3(0, -1, 0);
    const glm::vec3 elbow =
        shoulder + dir * (upper * cosA) + side * (upper * std::sqrt(1.0f - cosA * cosA));
    out[J(arm)] = Lay(shoulder, elbow, s0, e0);
    out[J(fore)] = Lay(elbow, wrist, e0, w0);
}

}  // namespace

// Exact, case-sensitive match; `out` is left untouched when the name is unknown.
bool JointNamed(std::string_view name, Joint& out) {
    for (const auto& [n, j] : kNames)
        if (n == name) {
            out = j;
            return true;
        }
    return false;
}

// Pivots are in rest model space, in metres, not relative to the parent. The hand's is the wrist
// at y = 0.87, 5 cm above the fist's centre.
glm::vec3 JointPivot(Joint joint) {
    switch (joint) {
        case Joint::Root:
            return {0.0f, 0.98f, 0.0f};
        case Joint::Torso:
            return {0.0f, 1.05f, 0.0f};
        case Joint::Head:
            return {0.0f, 1.53f, 0.0f};
        case Joint::ArmLeft:
            return {-0.23f, 1.45f, 0.0f};
        case Joint::ForearmLeft:
            return {-0.25f, 1.15f, 0.0f};
        case Joint::HandLeft:
            return {-0.26f, 0.87f, 0.0f};
        case Joint::ArmRight:
            return {0.23f, 1.45f, 0.0f};
        case Joint::ForearmRight:
            return {0.25f, 1.15f, 0.0f};
        case Joint::HandRight:
            return {0.26f, 0.87f, 0.0f};
        case Joint::LegLeft:
            return {-0.11f, 0.95f, 0.0f};
        case Joint::ShinLeft:
            return {-0.11f, 0.5f, 0.0f};
        case Joint::LegRight:
            return {0.11f, 0.95f, 0.0f};
        case Joint::ShinRight:
            return {0.11f, 0.5f, 0.0f};
        case Joint::Rotor:
            return {0.0f, 0.0f, 0.3f};
        case Joint::TailRotor:
            return {0.12f, 2.3f, -5.3f};
        case Joint::Fixed:
            break;
    }
    return {0.0f, 0.0f, 0.0f};
}

// Weights outside 0 to 1 give one of the two poses unchanged, so nothing overshoots. Turns are
// mixed angle by angle without wrapping, so poses should keep their angles within the same turn.
Pose Pose::Towards(const Pose& to, float w) const {
    if (w <= 0.0f) return *this;
    if (w >= 1.0f) return to;
    Pose p;
    for (size_t i = 0; i < turn.size(); ++i) p.turn[i] = glm::mix(turn[i], to.turn[i], w);
    p.offset = glm::mix(offset, to.offset, w);
    p.body = glm::mix(body, to.body, w);
    // A fall turns about its own point from the start.
    p.pivot = glm::length(to.body) > glm::length(body) ? to.pivot : pivot;
    p.grip = glm::mix(grip, to.grip, w);
    p.gripTurn = glm::mix(gripTurn, to.gripTurn, w);
    p.support = glm::mix(support, to.support, w);
    return p;
}

// Keys must be in time order, and a looping clip needs a duration above zero for fmod. Time
// outside a one-shot clip holds its first or last key.
Pose Clip::Sample(float seconds) const {
    if (keys.empty()) return {};
    float t =
        loop ? std::fmod(std::max(seconds, 0.0f), duration) : std::clamp(seconds, 0.0f, duration);
    if (t <= keys.front().first) return keys.front().second;
    for (size_t i = 1; i < keys.size(); ++i) {
        if (t > keys[i].first) continue;
        const float span = keys[i].first - keys[i - 1].first;
        // Idle at 3.375 s wraps to 0.375, a quarter of the way to the key at 1.5; easing turns w =
        // 0.25 into 0.0625 * 2.5 = 0.156.
        const float w = span > 0.0f ? (t - keys[i - 1].first) / span : 1.0f;
        // Eased between keys, so a move starts and ends softly.
        return keys[i - 1].second.Towards(keys[i].second, w * w * (3.0f - 2.0f * w));
    }
    return keys.back().second;
}

// A step of zero or less changes nothing, not even the remembered flags, so a trigger that is
// still set is noticed on the next real step. `stride` is a fraction of the cycle: at 1.4 m/s it
// goes round once a second.
void PoseClock::Advance(const engine::PoseState& pose, float dt) {
    if (dt <= 0.0f) return;
    // A linear ramp that takes `seconds` for the full way. A step of 0.05 s moves `aim` by 0.05 /
    // 0.2 = 0.25, and the result stays within 0 to 1.
    const auto towards = [dt](float& v, bool on, float seconds) {
        v = on ? std::min(1.0f, v + dt / seconds) : std::max(0.0f, v - dt / seconds);
    };
    // A walk cycle is two strides of about 0.7 m.
    stride = std::fmod(stride + pose.speed * dt / 1.4f, 1.0f);
    towards(aim, pose.aim, 0.2f);
    towards(crouch, pose.crouch, 0.25f);
    towards(prone, pose.prone, 0.4f);
    // -1 marks a living body. On the first dead step the max lifts it to 0 before dt is added;
    // coming back to life resets it.
    dead = pose.dead ? std::max(dead, 0.0f) + dt : -1.0f;
    // Each timer restarts when its flag turns from off to on. A flag held on starts its clip once,
    // and a clip under way plays on after the flag drops.
    hit = pose.hit && !wasHit ? 0.0f : hit + dt;
    fired = pose.fire && !wasFiring ? 0.0f : fired + dt;
    reloading = pose.reload && !wasReloading ? 0.0f : reloading + dt;
    // Stored after the comparisons above; any earlier and no change would be seen.
    wasHit = pose.hit;
    wasFiring = pose.fire;
    wasReloading = pose.reload;
    age += dt;
}

namespace {

using A = std::array<glm::vec3, kJointCount>;

// The rifle at low ready and raised to the shoulder, in the body's space.
constexpr glm::vec3 kLowGrip{0.13f, 1.2f, 0.2f};
// A positive turn about x dips the muzzle, here by 0.5 radians or about 29 degrees, and a negative
// one about y swings it to the left.
constexpr glm::vec3 kLowGripTurn{0.5f, -0.3f, 0.0f};
constexpr glm::vec3 kAimGrip{0.1f, 1.36f, 0.22f};

// The base most other poses start from. The arm turns matter for unarmed bodies, the grip for
// armed ones, whose arms Solve lays anew. The head turns against the torso because it inherits the
// torso's twist.
Pose Standing() {
    Pose p;
    p.turn[J(Joint::ArmLeft)] = {0.0f, 0.0f, -0.08f};
    p.turn[J(Joint::ArmRight)] = {0.0f, 0.0f, 0.08f};
    p.turn[J(Joint::ForearmLeft)] = {-0.15f, 0.0f, 0.0f};
    p.turn[J(Joint::ForearmRight)] = {-0.15f, 0.0f, 0.0f};
    p.turn[J(Joint::LegLeft)] = {0.0f, 0.0f, -0.05f};
    p.turn[J(Joint::LegRight)] = {0.0f, 0.0f, 0.05f};
    p.turn[J(Joint::Torso)] = {0.02f, 0.25f, 0.0f};
    p.turn[J(Joint::Head)] = {0.0f, -0.2f, 0.0f};
    p.grip = kLowGrip;
    p.gripTurn = kLowGripTurn;
    return p;
}

// Torso and head turn against each other, 0.45 and -0.42, so the shoulders stand side-on while the
// face looks ahead.
Pose Aiming() {
    Pose p = Standing();
    p.turn[J(Joint::Torso)] = {0.03f, 0.45f, 0.0f};
    p.turn[J(Joint::Head)] = {0.1f, -0.42f, 0.05f};
    p.turn[J(Joint::LegLeft)] = {-0.2f, 0.0f, -0.06f};
    p.turn[J(Joint::ShinLeft)] = {0.15f, 0.0f, 0.0f};
    p.turn[J(Joint::LegRight)] = {0.12f, 0.0f, 0.06f};
    // Unarmed bodies point ahead.
    p.turn[J(Joint::ArmRight)] = {-1.45f, 0.0f, 0.0f};
    p.turn[J(Joint::ArmLeft)] = {-1.3f, 0.0f, -0.35f};
    p.grip = kAimGrip;
    p.gripTurn = {0.0f, 0.0f, 0.0f};
    return p;
}

// One step of a walk or run `phase` (0-1) through its cycle.
Pose Stride(float phase, float swing, float knee, float lean, float bob, bool run) {
    // A negative turn about x swings a hanging limb forward. At phase 0.25 the left leg is
    // farthest ahead and the left arm farthest back; at phase 0 the left leg passes under the body
    // on its way forward with its knee bent the most, 0.8 radians for a walk.
    Pose p = Standing();
    const float a = glm::two_pi<float>() * phase;
    const float s = std::sin(a), c = std::cos(a);
    p.turn[J(Joint::LegLeft)].x = -swing * s;
    p.turn[J(Joint::LegRight)].x = swing * s;
    // The leg swinging forward bends at the knee.
    p.turn[J(Joint::ShinLeft)].x = knee * std::max(0.0f, c) + 0.1f;
    p.turn[J(Joint::ShinRight)].x = knee * std::max(0.0f, -c) + 0.1f;
    p.turn[J(Joint::ArmLeft)].x = swing * 0.7f * s;
    p.turn[J(Joint::ArmRight)].x = -swing * 0.7f * s;
    p.turn[J(Joint::ForearmLeft)].x = run ? -1.2f : -0.3f;
    p.turn[J(Joint::ForearmRight)].x = run ? -1.2f : -0.3f;
    p.turn[J(Joint::Torso)].x = lean;
    p.turn[J(Joint::Torso)].y = 0.15f + 0.05f * s;
    // The head takes back part of the lean it inherits from the torso, so a running man does not
    // stare at the ground.
    p.turn[J(Joint::Head)] = {-lean * 0.6f, -0.15f, 0.0f};
    p.offset.y = -bob * std::fabs(c);
    p.grip = kLowGrip + glm::vec3(0.0f, 0.02f * std::fabs(s), run ? 0.05f : 0.0f);
    return p;
}

// Nine keys an eighth apart, the last repeating the first so that the loop closes without a jump.
// The duration of 1 lets the clock's stride fraction serve as the sample time.
Clip Cycle(ClipId id, float swing, float knee, float lean, float bob, bool run) {
    Clip clip{id, 1.0f, true, {}};
    for (int i = 0; i <= 8; ++i) {
        const float t = static_cast<float>(i) / 8.0f;
        clip.keys.push_back({t, Stride(t, swing, knee, lean, bob, run)});
    }
    return clip;
}

Pose Crouched() {
    Pose p = Standing();
    p.offset = {0.0f, -0.42f, 0.0f};
    p.turn[J(Joint::LegLeft)] = {-1.4f, 0.0f, -0.1f};
    p.turn[J(Joint::ShinLeft)] = {1.6f, 0.0f, 0.0f};
    p.turn[J(Joint::LegRight)] = {-0.3f, 0.0f, 0.1f};
    p.turn[J(Joint::ShinRight)] = {1.9f, 0.0f, 0.0f};
    p.turn[J(Joint::Torso)] = {0.18f, 0.3f, 0.0f};
    p.turn[J(Joint::Head)] = {-0.12f, -0.25f, 0.0f};
    p.grip = kLowGrip + glm::vec3(0.0f, 0.0f, 0.05f);
    return p;
}

// The quarter turn tips the body forward until its up axis points along +z. The offset then lifts
// it off the ground and pulls it back, and the head bends back to look ahead.
Pose Lying() {
    Pose p;
    p.body = {glm::half_pi<float>(), 0.0f, 0.0f};
    p.offset = {0.0f, 0.16f, -0.85f};
    p.turn[J(Joint::LegLeft)] = {0.0f, 0.0f, -0.12f};
    p.turn[J(Joint::LegRight)] = {0.0f, 0.0f, 0.12f};
    p.turn[J(Joint::Head)] = {-0.9f, 0.0f, 0.0f};
    p.turn[J(Joint::ArmLeft)] = {-2.6f, 0.0f, -0.3f};
    p.turn[J(Joint::ArmRight)] = {-2.6f, 0.0f, 0.3f};
    p.turn[J(Joint::ForearmLeft)] = {-0.6f, 0.0f, 0.0f};
    p.turn[J(Joint::ForearmRight)] = {-0.6f, 0.0f, 0.0f};
    // The rifle forward under the chin.
    p.grip = {0.12f, 1.45f, -0.1f};
    // Undoes the body's quarter turn, so the rifle points along +z again.
    p.gripTurn = {-glm::half_pi<float>(), 0.0f, 0.0f};
    return p;
}

// A fall to one side: knees give, the body tips about the edge it lands on.
Clip Death(ClipId id, glm::vec3 axisTurn, glm::vec3 pivot) {
    // Each pose is copied from the one before, so whatever a later key leaves alone carries on.
    // The pivot is the same in all four keys, which keeps the fall turning about one spot.
    Clip clip{id, 1.1f, false, {}};
    Pose start = Standing();
    start.pivot = pivot;
    Pose buckle = start;
    buckle.offset.y = -0.12f;
    buckle.turn[J(Joint::LegLeft)].x = -0.35f;
    buckle.turn[J(Joint::ShinLeft)].x = 0.6f;
    buckle.turn[J(Joint::LegRight)].x = -0.2f;
    buckle.turn[J(Joint::ShinRight)].x = 0.45f;
    buckle.turn[J(Joint::Head)].x = 0.3f;
    // The body's turn grows from 15 percent here to 80 percent in `tip` and the full angle in
    // `down`.
    buckle.body = axisTurn * 0.15f;
    // On the back or front the arms fall wide; on a side they fall ahead.
    const bool side = axisTurn.z != 0.0f;
    Pose tip = buckle;
    tip.body = axisTurn * 0.8f;
    tip.turn[J(Joint::ArmLeft)] =
        side ? glm::vec3(-0.8f, 0.0f, 0.0f) : glm::vec3(0.0f, 0.0f, -0.9f);
    tip.turn[J(Joint::ArmRight)] =
        side ? glm::vec3(-0.6f, 0.0f, 0.0f) : glm::vec3(0.0f, 0.0f, 0.9f);
    Pose down = tip;
    down.offset.y = side ? 0.0f : -0.06f;
    down.body = axisTurn;
    down.turn[J(Joint::LegLeft)] = {-0.1f, 0.0f, side ? 0.0f : -0.15f};
    down.turn[J(Joint::ShinLeft)].x = 0.2f;
    down.turn[J(Joint::LegRight)] = {-0.05f, 0.0f, side ? 0.0f : 0.2f};
    down.turn[J(Joint::ShinRight)].x = 0.1f;
    down.turn[J(Joint::ArmLeft)] =
        side ? glm::vec3(-1.3f, 0.0f, 0.0f) : glm::vec3(-0.4f, 0.0f, -1.2f);
    down.turn[J(Joint::ArmRight)] =
        side ? glm::vec3(-0.9f, 0.0f, 0.0f) : glm::vec3(0.2f, 0.0f, 1.0f);
    down.turn[J(Joint::Torso)] = {0.0f, 0.1f, 0.0f};
    down.turn[J(Joint::Head)] = {0.0f, 0.4f, 0.0f};
    clip.keys = {{0.0f, start}, {0.25f, buckle}, {0.75f, tip}, {1.1f, down}};
    return clip;
}

}  // namespace

Animations::Animations() {
    const float half = glm::half_pi<float>();
    Pose breatheOut = Standing();
    // The idle loop's first and last keys are the same pose; this small lean and dip between them
    // is the breathing.
    breatheOut.turn[J(Joint::Torso)].x += 0.03f;
    breatheOut.grip.y -= 0.01f;
    clips_[static_cast<size_t>(ClipId::Idle)] = {
        ClipId::Idle, 3.0f, true, {{0.0f, Standing()}, {1.5f, breatheOut}, {3.0f, Standing()}}};
    Pose aimOut = Aiming();
    aimOut.turn[J(Joint::Torso)].x += 0.012f;
    clips_[static_cast<size_t>(ClipId::Aim)] = {
        ClipId::Aim, 2.5f, true, {{0.0f, Aiming()}, {1.25f, aimOut}, {2.5f, Aiming()}}};
    // The kick of a shot: the rifle jumps back and up, the shoulders give.
    Pose kick = Aiming();
    // The kick peaks after 0.04 s and settles over the remaining 0.16. The clip starts and ends in
    // the aiming pose, so it hands over smoothly to the Aim clip.
    kick.grip += glm::vec3(0.0f, 0.025f, -0.06f);
    kick.gripTurn.x = -0.14f;
    kick.turn[J(Joint::Torso)].x -= 0.05f;
    kick.turn[J(Joint::Head)].x -= 0.04f;
    clips_[static_cast<size_t>(ClipId::Fire)] = {
        ClipId::Fire, 0.2f, false, {{0.0f, Aiming()}, {0.04f, kick}, {0.2f, Aiming()}}};
    // A magazine change: the rifle tipped, the left hand down to the pouch
    // and back.
    Pose tipped = Standing();
    tipped.grip = {0.1f, 1.18f, 0.25f};
    tipped.gripTurn = {0.3f, -0.35f, 0.6f};
    // `support` shifts the left hand from the fore-grip in the body's axes; at the pouch it is
    // 0.35 m lower.
    Pose out = tipped;
    out.support = {0.0f, -0.12f, -0.15f};
    Pose pouch = tipped;
    pouch.support = {-0.05f, -0.35f, -0.2f};
    Pose in = tipped;
    in.support = {0.0f, -0.1f, -0.14f};
    clips_[static_cast<size_t>(ClipId::Reload)] = {ClipId::Reload,
                                                   2.2f,
                                                   false,
                                                   {{0.0f, Standing()},
                                                    {0.3f, tipped},
                                                    {0.55f, out},
                                                    {1.0f, pouch},
                                                    {1.5f, in},
                                                    {1.8f, tipped},
                                                    {2.2f, Standing()}}};
    clips_[static_cast<size_t>(ClipId::Walk)] =
        Cycle(ClipId::Walk, 0.45f, 0.7f, 0.05f, 0.03f, false);
    clips_[static_cast<size_t>(ClipId::Run)] = Cycle(ClipId::Run, 0.8f, 1.3f, 0.22f, 0.07f, true);
    // One key is enough for a held pose: Sample returns it for any time.
    clips_[static_cast<size_t>(ClipId::Crouch)] = {
        ClipId::Crouch, 1.0f, true, {{0.0f, Crouched()}}};
    clips_[static_cast<size_t>(ClipId::Prone)] = {ClipId::Prone, 1.0f, true, {{0.0f, Lying()}}};
    // A flinch, added on top of whatever he does.
    Pose flinch;
    // These are differences, not a full pose: Blend adds the turns, grip and grip turn, so the
    // clip must start and end at zero or the flinch would appear and vanish with a jerk.
    flinch.turn[J(Joint::Torso)] = {-0.28f, 0.12f, 0.05f};
    flinch.turn[J(Joint::Head)] = {-0.35f, 0.0f, 0.0f};
    flinch.grip = {0.0f, 0.04f, -0.06f};
    flinch.gripTurn = {-0.2f, 0.0f, 0.0f};
    clips_[static_cast<size_t>(ClipId::Hit)] = {
        ClipId::Hit, 0.4f, false, {{0.0f, Pose{}}, {0.07f, flinch}, {0.4f, Pose{}}}};
    // A negative turn about x tips the body backwards, and the pivot lies 0.15 m behind the
    // middle, at ground level, so the body comes to rest on its back and not halfway in the
    // ground.
    clips_[static_cast<size_t>(ClipId::DeathBackward)] =
        Death(ClipId::DeathBackward, {-half, 0.0f, 0.0f}, {0.0f, 0.0f, -0.15f});
    clips_[static_cast<size_t>(ClipId::DeathForward)] =
        Death(ClipId::DeathForward, {half, 0.0f, 0.0f}, {0.0f, 0.0f, 0.15f});
    // A positive turn about z falls towards -x, the left side. The pivot at 0.22 is half the width
    // of a kitted man's vest.
    clips_[static_cast<size_t>(ClipId::DeathLeft)] =
        Death(ClipId::DeathLeft, {0.0f, 0.0f, half}, {-0.22f, 0.0f, 0.0f});
    clips_[static_cast<size_t>(ClipId::DeathRight)] =
        Death(ClipId::DeathRight, {0.0f, 0.0f, -half}, {0.22f, 0.0f, 0.0f});
}

Pose Animations::Blend(const engine::PoseState& state, const PoseClock& clock) const {
    // Walking fades in up to 1.5 m/s and running takes over from there to 3.5. At 0.75 m/s idle
    // and walk are mixed half and half, at 2.5 walk and run are.
    const float walkW = std::clamp(state.speed / 1.5f, 0.0f, 1.0f);
    const float runW = std::clamp((state.speed - 1.5f) / 2.0f, 0.0f, 1.0f);
    Pose p = clip(ClipId::Idle).Sample(clock.age);
    if (walkW > 0.0f) {
        const float cycle = clip(ClipId::Walk).duration;
        // Walk and run are sampled at the same point of the cycle, so their legs move in step
        // while one fades into the other.
        p = p.Towards(clip(ClipId::Walk).Sample(clock.stride * cycle), walkW);
        if (runW > 0.0f) p = p.Towards(clip(ClipId::Run).Sample(clock.stride * cycle), runW);
    }
    p = p.Towards(clip(ClipId::Crouch).Sample(0.0f), clock.crouch);
    // The upper body raises the rifle: torso, head, arms and grip only.
    const float aimW = clock.aim * (1.0f - clock.prone);
    if (aimW > 0.0f) {
        // The kick replaces the aiming clip for the first 0.2 s after a shot and runs on its own
        // timer; otherwise the aim sways with the body's age.
        const Clip& raised =
            clock.fired < clip(ClipId::Fire).duration ? clip(ClipId::Fire) : clip(ClipId::Aim);
        const Pose up = raised.Sample(raised.id == ClipId::Fire ? clock.fired : clock.age);
        for (Joint j : {Joint::Torso, Joint::Head, Joint::ArmLeft, Joint::ArmRight,
                        Joint::ForearmLeft, Joint::ForearmRight})
            p.turn[J(j)] = glm::mix(p.turn[J(j)], up.turn[J(j)], aimW);
        // Crouched, the grip comes down with the body.
        p.grip = glm::mix(p.grip, up.grip + glm::vec3(0.0f, 0.0f, 0.02f * clock.crouch), aimW);
        p.gripTurn = glm::mix(p.gripTurn, up.gripTurn, aimW);
    }
    // Comes after the aim layer, so a fully prone body replaces everything mixed so far.
    p = p.Towards(clip(ClipId::Prone).Sample(0.0f), clock.prone);
    const Clip& reload = clip(ClipId::Reload);
    // The clip gives the grip and the left hand but no turns, so legs and torso go on with what
    // they were doing. A body more than half way to prone skips it.
    if (clock.reloading < reload.duration && clock.prone < 0.5f) {
        const Pose r = reload.Sample(clock.reloading);
        p.grip = r.grip + glm::vec3(0.0f, p.offset.y, 0.0f);
        p.gripTurn = r.gripTurn;
        p.support = r.support;
    }
    const Clip& hit = clip(ClipId::Hit);
    // Added on top rather than mixed in, so a flinch keeps the stance beneath it.
    if (clock.hit < hit.duration) {
        const Pose d = hit.Sample(clock.hit);
        for (size_t i = 0; i < p.turn.size(); ++i) p.turn[i] += d.turn[i];
        p.grip += d.grip;
        p.gripTurn += d.gripTurn;
    }
    if (clock.dead >= 0.0f) {
        static constexpr ClipId kFalls[4] = {ClipId::DeathBackward, ClipId::DeathForward,
                                             ClipId::DeathLeft, ClipId::DeathRight};
        // The remainder picks one of the four falls: variant 6 gives 2, the fall to the left.
        const Clip& fall = clip(kFalls[clock.variant % 4]);
        // The last layer, so the fall overrules the rest once it has faded in: at 0.06 s its
        // weight is 0.4, from 0.15 s it is 1. Sample holds the final key, so the body stays down.
        p = p.Towards(fall.Sample(clock.dead), std::min(1.0f, clock.dead / 0.15f));
    }
    return p;
}

void Animations::Solve(const Pose& pose, bool armed, JointMatrices& out) {
    out[J(Joint::Fixed)] = glm::mat4(1.0f);
    // The whole body's tilt and shift. Root starts from it, and the other body joints inherit it
    // through their parents.
    const glm::mat4 body =
        glm::translate(glm::mat4(1.0f), pose.offset) * About(pose.pivot, pose.body);
    for (int i = 1; i < kJointCount; ++i) {
        const Joint j = static_cast<Joint>(i);
        if (j == Joint::Rotor || j == Joint::TailRotor) {
            out[i] = glm::mat4(1.0f);
            continue;
        }
        const glm::mat4& parent = j == Joint::Root ? body : out[J(kParent[i])];
        // Pivots can stay in rest space because a joint's matrix maps rest to posed space: the
        // joint's own turn applies first, then its parent's movement.
        out[i] = parent * About(JointPivot(j), pose.turn[i]);
    }
    // An unarmed body keeps the arms and hands from the loop above; for an armed one they are
    // replaced below.
    if (!armed) return;
    // The rifle where the pose holds it; the hands on it, the arms reaching.
    const glm::mat4 grip = body * glm::translate(glm::mat4(1.0f), pose.grip) * Turn(pose.gripTurn) *
                           glm::translate(glm::mat4(1.0f), -kGripRest);
    // This matrix carries the rest position of the right fist to the pose's grip. The rifle's
    // parts hang on this joint, so hand and gun move as one.
    out[J(Joint::HandRight)] = grip;
    // The left fist's target rides along with the rifle. With an upright body and the aiming grip
    // (0.1, 1.36, 0.22) it is (0.1, 1.39, 0.47). `support` is a direction, so the body turns it
    // but does not move it.
    const glm::vec3 fore = Apply(grip, kGripRest + kForeGrip) + glm::mat3(body) * pose.support;
    // Takes over the rifle's rotation without its position, so the left hand tilts with the gun
    // around its own fist.
    out[J(Joint::HandLeft)] = glm::translate(glm::mat4(1.0f), fore) * glm::mat4(glm::mat3(grip)) *
                              glm::translate(glm::mat4(1.0f), -kSupportRest);
    // The elbow hints turn with the body, so down and outwards keep their meaning when it lies or
    // tips.
    const glm::mat3 turn(body);
    // Both hands must be in place first, as the wrists the arms reach for come from their
    // matrices.
    Reach(out, Joint::ArmRight, Apply(grip, JointPivot(Joint::HandRight)),
          turn * glm::vec3(0.7f, -1.0f, -0.4f), out);
    Reach(out, Joint::ArmLeft, Apply(out[J(Joint::HandLeft)], JointPivot(Joint::HandLeft)),
          turn * glm::vec3(-0.6f, -1.0f, -0.2f), out);
}

}  // namespace longshot::window

/*
 * Steps rigid bodies through a PhysicsWorld and compares their motion with hand-calculated values.
 * The helpers create a collider at a position, advance the world by a number of fixed steps and
 * read a pose back, so most tests read as set up, step, compare. They cover gravity, velocities
 * and forces, frozen axes, switching between kinematic and dynamic, writing poses back, and
 * colliders that are outside the world.
 */
#include <cstdint>
#include <string>

#include <gtest/gtest.h>
#include <glm/gtc/quaternion.hpp>

#include "engine/physics/PhysicsWorld.h"

namespace engine {
namespace {

// Seconds per step, so 50 steps make one second; the expected distances and speeds below are
// worked out from this value.
constexpr float kBodyStep = 0.02f;

ColliderSettings BodyAt(glm::vec3 position) {
    ColliderSettings s;
    s.userId = 1;
    s.position = position;
    return s;
}

struct Pose {
    glm::vec3 position;
    glm::quat rotation;
};

// Reads the pose of the owner, not of the shape: with a center offset the two differ. An invalid
// id fails the test that asked.
Pose PoseOf(const PhysicsWorld& world, ColliderId id) {
    Pose p;
    EXPECT_TRUE(world.GetPose(id, p.position, p.rotation));
    return p;
}

void Steps(PhysicsWorld& world, int n) {
    for (int i = 0; i < n; ++i) world.Step(kBodyStep);
}

TEST(RigidBody, WithoutGravityItStaysPutAndWithGravityItFalls) {
    PhysicsWorld world;
    RigidBodySettings floating;
    floating.useGravity = false;
    const ColliderId still = world.CreateBox(BodyAt({0, 10, 0}), glm::vec3(0.5f), floating);
    const ColliderId falling =
        world.CreateBox(BodyAt({5, 10, 0}), glm::vec3(0.5f), RigidBodySettings{});
    Steps(world, 50);  // one second
    const Pose s = PoseOf(world, still);
    EXPECT_NEAR(glm::distance(s.position, glm::vec3(0, 10, 0)), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::length(world.GetVelocity(still)), 0.0f, 1e-5f);
    // Semi-implicit Euler over 50 steps: 9.81 * 0.02^2 * (50 * 51 / 2) = 5.0 m.
    const Pose f = PoseOf(world, falling);
    // The tolerance is tight enough to tell the integration order: moving before updating the
    // velocity would sum to 50 * 49 / 2 and fall about 4.8 m.
    EXPECT_NEAR(f.position.y, 10.0f - 5.0f, 0.05f);
    EXPECT_NEAR(f.position.x, 5.0f, 1e-4f);
    EXPECT_NEAR(world.GetVelocity(falling).y, -9.81f, 0.01f);
}

TEST(RigidBody, GravityCanBeSwitchedOffInFlight) {
    PhysicsWorld world;
    const ColliderId body = world.CreateSphere(BodyAt({0, 50, 0}), 0.5f, RigidBodySettings{});
    Steps(world, 25);
    world.SetUseGravity(body, false);
    EXPECT_FALSE(world.GetUseGravity(body));
    const float vy = world.GetVelocity(body).y;
    // After 25 steps the speed is 9.81 * 0.5 = 4.9 m/s, so there is real motion to preserve when
    // gravity goes off.
    EXPECT_LT(vy, -4.0f);
    Steps(world, 25);
    EXPECT_NEAR(world.GetVelocity(body).y, vy, 1e-4f) << "keeps falling, no longer speeds up";
}

TEST(RigidBody, VelocityAndForcesMoveTheBody) {
    PhysicsWorld world;
    RigidBodySettings body;
    body.useGravity = false;
    body.mass = 2.0f;
    const ColliderId a = world.CreateSphere(BodyAt({0, 0, 0}), 0.5f, body);
    world.SetVelocity(a, {3, 0, 0});
    Steps(world, 50);
    EXPECT_NEAR(PoseOf(world, a).position.x, 3.0f, 1e-3f);

    // 10 N on 2 kg for one step: dv = 5 * 0.02.
    const ColliderId b = world.CreateSphere(BodyAt({0, 0, 10}), 0.5f, body);
    world.AddForce(b, {0, 0, 10});
    Steps(world, 1);
    EXPECT_NEAR(world.GetVelocity(b).z, 0.1f, 1e-5f);
    Steps(world, 1);
    EXPECT_NEAR(world.GetVelocity(b).z, 0.1f, 1e-5f) << "a force lasts one step";

    // Off-centre, the same push also spins the body; through the centre it does not.
    const ColliderId c = world.CreateBox(BodyAt({10, 0, 0}), glm::vec3(0.5f), body);
    const ColliderId d = world.CreateBox(BodyAt({20, 0, 0}), glm::vec3(0.5f), body);
    // The point is in world space, half a metre to the side of the body's centre at x = 10. The
    // torque is 0.5 * 100 = 50 Nm about Y; a solid 2 kg unit cube has an inertia of 1/3, so one
    // step adds about 3 rad/s.
    world.AddForceAtPosition(c, {0, 0, 100}, {10.5f, 0, 0});
    world.AddForceAtPosition(d, {0, 0, 100}, {20, 0, 0});
    Steps(world, 1);
    // The offset changes the spin but not the linear gain, which is 100 / 2 * 0.02 = 1 m/s for
    // both bodies.
    EXPECT_NEAR(world.GetVelocity(c).z, 1.0f, 1e-4f);
    EXPECT_NEAR(world.GetVelocity(d).z, 1.0f, 1e-4f);
    // Compared by size, because this push turns the body towards negative Y.
    EXPECT_GT(std::abs(world.GetAngularVelocity(c).y), 1.0f);
    EXPECT_NEAR(glm::length(world.GetAngularVelocity(d)), 0.0f, 1e-5f);
}

// Each case states for every axis whether the body may move, and the checks work both ways: a
// frozen axis must hold, and a free one must actually move, so freezing too much fails as well.
TEST(RigidBody, FrozenAxesHoldUnderForce) {
    struct Case {
        std::string name;
        RigidBodyConstraints constraints;
        bool moveX, moveY, moveZ, turn;
    };
    const Case cases[] = {
        {"none", RigidBodyConstraints::None, true, true, true, true},
        {"position Y", RigidBodyConstraints::FreezePositionY, true, false, true, true},
        {"position X and Z",
         RigidBodyConstraints::FreezePositionX | RigidBodyConstraints::FreezePositionZ, false, true,
         false, true},
        {"position", RigidBodyConstraints::FreezePosition, false, false, false, true},
        {"rotation", RigidBodyConstraints::FreezeRotation, true, true, true, false},
        {"all", RigidBodyConstraints::FreezeAll, false, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsWorld world;
        RigidBodySettings settings;
        settings.constraints = c.constraints;
        const glm::vec3 start(0, 10, 0);
        const ColliderId id = world.CreateBox(BodyAt(start), glm::vec3(0.5f), settings);
        EXPECT_EQ(world.GetConstraints(id), c.constraints);
        for (int i = 0; i < 30; ++i) {
            // Gravity pulls down; this pushes sideways, forwards and up, off-centre.
            world.AddForceAtPosition(id, {20, 30, -20}, start + glm::vec3(0.3f, 0.4f, 0.5f));
            // Writes to the velocity as well, so a constraint that filtered forces alone would let
            // the body creep along its frozen axes.
            world.SetVelocity(id, world.GetVelocity(id) + glm::vec3(0.1f, 0.1f, 0.1f));
            world.Step(kBodyStep);
        }
        const Pose p = PoseOf(world, id);
        const glm::vec3 moved = glm::abs(p.position - start);
        EXPECT_EQ(moved.x > 1e-3f, c.moveX) << moved.x;
        EXPECT_EQ(moved.y > 1e-3f, c.moveY) << moved.y;
        EXPECT_EQ(moved.z > 1e-3f, c.moveZ) << moved.z;
        const float turned = glm::angle(p.rotation);
        EXPECT_EQ(turned > 1e-3f, c.turn) << turned;
    }
}

TEST(RigidBody, ReleasingConstraintsLetsItFallAgain) {
    PhysicsWorld world;
    RigidBodySettings settings;
    settings.constraints = RigidBodyConstraints::FreezeAll;
    const ColliderId id = world.CreateSphere(BodyAt({0, 10, 0}), 0.5f, settings);
    Steps(world, 10);
    EXPECT_FLOAT_EQ(PoseOf(world, id).position.y, 10.0f);
    world.SetConstraints(id, RigidBodyConstraints::None);
    Steps(world, 10);
    // Ten steps of free fall cover 9.81 * 0.0004 * 55 = 0.22 m, so the body must start moving
    // again as soon as it is released, without another call to wake it.
    EXPECT_LT(PoseOf(world, id).position.y, 9.9f);
}

TEST(RigidBody, KinematicBodiesFollowTheirPoseAndPushDynamicOnes) {
    PhysicsWorld world;
    RigidBodySettings kinematic;
    kinematic.isKinematic = true;
    const ColliderId pusher = world.CreateBox(BodyAt({-2, 0, 0}), glm::vec3(0.5f), kinematic);
    RigidBodySettings free;
    free.useGravity = false;
    const ColliderId ball = world.CreateSphere(BodyAt({0, 0, 0}), 0.5f, free);
    for (int i = 0; i < 50; ++i) {
        // Moves 0.05 m per step, which is 2.5 m/s, and ends at -2 + 49 * 0.05 = 0.45. The box's
        // front face first reaches the ball at i = 20 and finishes at x = 0.95, so the ball has to
        // be driven along.
        world.SetPose(pusher, {-2.0f + i * 0.05f, 0, 0}, glm::quat(1, 0, 0, 0));
        world.Step(kBodyStep);
    }
    EXPECT_NEAR(PoseOf(world, pusher).position.x, 0.45f, 1e-5f) << "gravity does not pull it";
    EXPECT_GT(PoseOf(world, ball).position.x, 0.9f) << "pushed ahead";

    // Back to dynamic, it continues from where it is and falls.
    world.SetKinematic(pusher, false);
    EXPECT_FALSE(world.IsKinematic(pusher));
    Steps(world, 10);
    const Pose p = PoseOf(world, pusher);
    // The speed of the scripted movement must not carry over: at 2.5 m/s the box would drift 0.5 m
    // in these ten steps.
    EXPECT_NEAR(p.position.x, 0.45f, 0.05f);
    EXPECT_LT(p.position.y, -0.1f);
}

TEST(RigidBody, PoseRoundTripsThroughTheCenterOffsetWithoutDisturbingTheBody) {
    PhysicsWorld world;
    // Created without body settings, so it stays fixed as a floor with its top at y = 0.
    world.CreateBox(BodyAt({0, -0.5f, 0}), {10, 0.5f, 10});
    ColliderSettings s = BodyAt({0, 0, 0});
    s.center = {0, 0.5f, 0};  // the owner's origin is at the box's bottom
    const ColliderId box = world.CreateBox(s, glm::vec3(0.5f), RigidBodySettings{});
    Steps(world, 200);  // settles and falls asleep on the floor
    const Pose rest = PoseOf(world, box);
    EXPECT_NEAR(rest.position.y, 0.0f, 0.02f);
    for (int i = 0; i < 50; ++i) {
        // What an owner does every frame: write back what it read.
        const Pose p = PoseOf(world, box);
        // Setting an unchanged pose has to leave the resting box alone. An error in adding and
        // removing the center offset, or a disturbance on each write, would add up over the 50
        // rounds.
        world.SetPose(box, p.position, p.rotation);
        world.Step(kBodyStep);
    }
    EXPECT_NEAR(glm::distance(PoseOf(world, box).position, rest.position), 0.0f, 1e-4f);

    // A real move teleports it.
    world.SetPose(box, {3, 2, 0}, glm::quat(1, 0, 0, 0));
    // The new pose is readable before the next step.
    EXPECT_NEAR(PoseOf(world, box).position.x, 3.0f, 1e-6f);
    Steps(world, 1);
    // The box had been at rest, so falling after one step shows that the teleport also woke it.
    EXPECT_LT(PoseOf(world, box).position.y, 2.0f);
}

TEST(RigidBody, WorldGravityReachesBodiesOutOfTheWorld) {
    PhysicsWorld world;
    const ColliderId a = world.CreateSphere(BodyAt({0, 0, 0}), 0.5f, RigidBodySettings{});
    ColliderSettings out = BodyAt({5, 0, 0});
    // Created but not yet part of the simulation when gravity changes.
    out.inWorld = false;
    const ColliderId b = world.CreateSphere(out, 0.5f, RigidBodySettings{});
    // Gravity now points up, so a body that kept the old value would sink instead of rise. Both
    // should climb about 0.22 m in ten steps, and b has to pick up the change although it is added
    // afterwards.
    world.SetGravity({0, 9.81f, 0});
    EXPECT_EQ(world.GetGravity(), glm::vec3(0, 9.81f, 0));
    world.AddToWorld(b);
    Steps(world, 10);
    EXPECT_GT(PoseOf(world, a).position.y, 0.1f);
    EXPECT_GT(PoseOf(world, b).position.y, 0.1f);
}

}  // namespace
}  // namespace engine

/*
 * Steps small physics worlds and counts the trigger and collision events reported for one pair of
 * user ids. Each test creates its colliders through At, which sets the id, position, trigger flag
 * and layer, and then watches a pair with an EventLog. The log drains the world after each step
 * and adds to its running counts, so the tests can check that an event came once and was not
 * repeated. Removing, destroying, moving and relayering colliders are all checked this way.
 */
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/physics/PhysicsWorld.h"

namespace engine {
namespace {

// Fifty steps make one simulated second, so Step(100) covers two.
constexpr float kStep = 0.02f;
// glm's quaternion constructor takes w first, so this is no rotation.
const glm::quat kIdentity(1, 0, 0, 0);

ColliderSettings At(std::uint64_t userId, glm::vec3 position, bool isTrigger = false,
                    int layer = 0) {
    ColliderSettings s;
    s.userId = userId;
    s.position = position;
    s.isTrigger = isTrigger;
    s.layer = layer;
    return s;
}

struct Counts {
    int enter = 0;
    int exit = 0;
    int collision = 0;
};

// Steps the world and tallies the events that concern one pair of users.
class EventLog {
public:
    // Keeps a reference, so the world must outlive the log. The order of a and b does not matter.
    EventLog(PhysicsWorld& world, std::uint64_t a, std::uint64_t b) : world_(world), a_(a), b_(b) {}

    // Adds to counts without resetting them, so they cover the log's whole life. It can also be
    // called without a step, to see events raised directly by a removal or destruction.
    void Drain() {
        events_.clear();
        world_.DrainEvents(events_);
        for (const auto& e : events_) {
            // The pair may be reported in either order, so both are matched.
            const bool ours = (e.userA == a_ && e.userB == b_) || (e.userA == b_ && e.userB == a_);
            if (!ours) continue;
            switch (e.kind) {
                case ContactKind::TriggerEnter:
                    ++counts.enter;
                    break;
                case ContactKind::TriggerExit:
                    ++counts.exit;
                    break;
                case ContactKind::CollisionEnter:
                    ++counts.collision;
                    lastCollision = e;
                    break;
            }
        }
    }
    // Drains after each single step, so lastCollision ends up as the latest collision of the pair.
    void Step(int steps = 1) {
        for (int i = 0; i < steps; ++i) {
            world_.Step(kStep);
            Drain();
        }
    }

    Counts counts;
    std::optional<ContactEvent> lastCollision;

private:
    PhysicsWorld& world_;
    std::uint64_t a_, b_;
    std::vector<ContactEvent> events_;
};

enum class Mover { StaticCollider, KinematicBody, DynamicBodyWithoutGravity };

// Creates the visitor as user 2 with radius 0.25 in each case. Without body settings the sphere is
// a static collider.
ColliderId MakeMover(PhysicsWorld& world, Mover kind, glm::vec3 position) {
    switch (kind) {
        case Mover::StaticCollider:
            return world.CreateSphere(At(2, position), 0.25f);
        case Mover::KinematicBody: {
            RigidBodySettings body;
            body.isKinematic = true;
            return world.CreateSphere(At(2, position), 0.25f, body);
        }
        case Mover::DynamicBodyWithoutGravity: {
            RigidBodySettings body;
            // With gravity the sphere would fall while it lingers in the trigger, and might leave
            // it by itself.
            body.useGravity = false;
            return world.CreateSphere(At(2, position), 0.25f, body);
        }
    }
    // Reached only for a value outside the enum; it gives every way through the function a return
    // value.
    return {};
}

// How the visitor stops being inside the trigger.
enum class Leave { WalkOut, VisitorRemoved, VisitorDestroyed, TriggerRemoved, TriggerDestroyed };

TEST(TriggerEvents, EnterOnceAndLeaveOnceHoweverTheTriggerIsLeft) {
    const Mover movers[] = {Mover::StaticCollider, Mover::KinematicBody,
                            Mover::DynamicBodyWithoutGravity};
    const Leave leaves[] = {Leave::WalkOut, Leave::VisitorRemoved, Leave::VisitorDestroyed,
                            Leave::TriggerRemoved, Leave::TriggerDestroyed};
    for (Mover mover : movers) {
        for (Leave leave : leaves) {
            SCOPED_TRACE(testing::Message() << "mover " << static_cast<int>(mover) << ", leave "
                                            << static_cast<int>(leave));
            PhysicsWorld world;
            const ColliderId trigger = world.CreateBox(At(1, {0, 0, 0}, true), glm::vec3(1.0f));
            const ColliderId visitor = MakeMover(world, mover, {-3, 0, 0});
            EventLog log(world, 1, 2);

            // Walk in 0.25 m per step and linger inside.
            for (float x = -3.0f; x <= 0.0f; x += 0.25f) {
                // The box reaches 1 m from its centre and the sphere has radius 0.25, so they meet
                // at x = -1.25. Steps of 0.25 are exact in float, so the walk ends at exactly x =
                // 0.
                world.SetPose(visitor, {x, 0, 0}, kIdentity);
                log.Step();
            }
            // Staying inside for 30 steps must not raise a second enter or an early exit.
            log.Step(30);
            EXPECT_EQ(log.counts.enter, 1);
            EXPECT_EQ(log.counts.exit, 0);

            switch (leave) {
                case Leave::WalkOut:
                    for (float x = 0.0f; x <= 3.0f; x += 0.25f) {
                        world.SetPose(visitor, {x, 0, 0}, kIdentity);
                        log.Step();
                    }
                    break;
                case Leave::VisitorRemoved:
                    world.RemoveFromWorld(visitor);
                    break;
                case Leave::VisitorDestroyed:
                    world.DestroyCollider(visitor);
                    break;
                case Leave::TriggerRemoved:
                    world.RemoveFromWorld(trigger);
                    break;
                case Leave::TriggerDestroyed:
                    world.DestroyCollider(trigger);
                    break;
            }
            if (leave != Leave::WalkOut) {
                log.Drain();  // reported without waiting for a step
                EXPECT_EQ(log.counts.exit, 1);
            }
            // More steps after leaving would show an exit reported twice, or a new enter for a
            // collider that is gone.
            log.Step(30);
            EXPECT_EQ(log.counts.enter, 1);
            EXPECT_EQ(log.counts.exit, 1);
            EXPECT_EQ(log.counts.collision, 0) << "trigger pairs never collide";
        }
    }
}

TEST(TriggerEvents, ReactivatingInsideEntersAgain) {
    PhysicsWorld world;
    const ColliderId trigger = world.CreateBox(At(1, {0, 0, 0}, true), glm::vec3(1.0f));
    // Neither collider has a body and neither moves, so the enter must come from the overlap
    // alone.
    world.CreateSphere(At(2, {0, 0, 0}), 0.25f);
    EventLog log(world, 1, 2);
    log.Step(3);
    ASSERT_EQ(log.counts.enter, 1);
    world.RemoveFromWorld(trigger);
    world.RemoveFromWorld(trigger);  // twice is still one exit
    log.Step(3);
    EXPECT_EQ(log.counts.exit, 1);
    // The visitor has not moved, so putting the trigger back has to find the overlap again and
    // count as a new enter.
    world.AddToWorld(trigger);
    log.Step(3);
    EXPECT_EQ(log.counts.enter, 2);
    EXPECT_EQ(log.counts.exit, 1);
}

TEST(TriggerEvents, ABodyFallsThroughATriggerWithoutResponse) {
    PhysicsWorld world;
    world.CreateBox(At(1, {0, 0, 0}, true), {5, 0.5f, 5});
    const ColliderId ball = world.CreateSphere(At(2, {0, 3, 0}), 0.25f, RigidBodySettings{});
    EventLog log(world, 1, 2);
    log.Step(100);  // two seconds: through the slab and far below
    glm::vec3 p;
    glm::quat q;
    world.GetPose(ball, p, q);
    // The slab's top is at y = 0.5, so a ball that it stopped would rest at y = 0.75.
    EXPECT_LT(p.y, -5.0f);
    EXPECT_EQ(log.counts.enter, 1);
    EXPECT_EQ(log.counts.exit, 1);
}

TEST(CollisionEvents, ALandingReportsOneCollisionEnter) {
    PhysicsWorld world;
    world.CreateBox(At(1, {0, -0.5f, 0}), {10, 0.5f, 10});  // top at y = 0
    const ColliderId ball = world.CreateSphere(At(2, {0, 2, 0}), 0.5f, RigidBodySettings{});
    EventLog log(world, 1, 2);
    // A resting contact lasts for many steps, but only its beginning may be reported.
    log.Step(150);  // lands, settles and rests for about two seconds
    EXPECT_EQ(log.counts.collision, 1);
    EXPECT_EQ(log.counts.enter + log.counts.exit, 0);
    ASSERT_TRUE(log.lastCollision);
    const ContactEvent& e = *log.lastCollision;
    EXPECT_NEAR(e.point.y, 0.0f, 0.05f);
    // The normal points from b towards a.
    const float up = e.a == ball ? 1.0f : -1.0f;
    EXPECT_NEAR(e.normal.y, up, 1e-3f);
    glm::vec3 p;
    glm::quat q;
    world.GetPose(ball, p, q);
    EXPECT_NEAR(p.y, 0.5f, 0.05f) << "rests on the floor";
}

TEST(CollisionEvents, OnlyPairsWithADynamicBodyCollide) {
    PhysicsWorld world;
    RigidBodySettings kinematic;
    kinematic.isKinematic = true;
    world.CreateBox(At(1, {0, 0, 0}), glm::vec3(1.0f));
    const ColliderId k = world.CreateBox(At(2, {3, 0, 0}), glm::vec3(0.5f), kinematic);
    EventLog log(world, 1, 2);
    // The half sizes are 1 and 0.5, so the boxes overlap from x = 1.5 inwards and share a centre
    // at the end. A static and a kinematic collider still report nothing.
    for (float x = 3.0f; x >= 0.0f; x -= 0.25f) {
        world.SetPose(k, {x, 0, 0}, kIdentity);
        log.Step();
    }
    EXPECT_EQ(log.counts.collision + log.counts.enter, 0);
}

TEST(LayerMatrix, LayersThatDoNotMeetNeitherTriggerNorCollide) {
    for (int layer : {5, 31}) {
        SCOPED_TRACE(testing::Message() << "layer " << layer);
        PhysicsWorld world;
        world.SetLayerCollision(layer, 0, false);
        // Set as (layer, 0) and read as (0, layer): the matrix is symmetric, and the layer's own
        // entry must stay on.
        EXPECT_FALSE(world.GetLayerCollision(0, layer));
        EXPECT_TRUE(world.GetLayerCollision(layer, layer));
        world.CreateBox(At(1, {0, -0.5f, 0}), {10, 0.5f, 10});
        world.CreateBox(At(3, {0, 5, 0}, true), glm::vec3(1.0f));
        const ColliderId ball =
            world.CreateSphere(At(2, {0, 2, 0}, false, layer), 0.25f, RigidBodySettings{});
        EventLog floor(world, 1, 2);
        floor.Step(50);
        glm::vec3 p;
        glm::quat q;
        world.GetPose(ball, p, q);
        // One second has passed; a ball held by the floor would rest at y = 0.25.
        EXPECT_LT(p.y, -1.0f) << "fell through the floor";
        EXPECT_EQ(floor.counts.collision, 0);

        // Meeting again: a trigger on layer 0 around the falling ball reports it.
        world.SetLayerCollision(layer, 0, true);
        // Centred on the ball's current position and 3 m to each side, so the ball is still inside
        // after the next steps.
        const ColliderId around = world.CreateBox(At(4, p, true), glm::vec3(3.0f));
        EventLog trigger(world, 4, 2);
        trigger.Step(1);
        EXPECT_EQ(trigger.counts.enter, 1);
        // Cutting the pair off by layer ends it.
        world.SetLayerCollision(layer, 0, false);
        // The shapes still overlap, so this exit comes from the matrix change alone.
        trigger.Step(1);
        EXPECT_EQ(trigger.counts.exit, 1);
        world.DestroyCollider(around);
        trigger.Step(1);
        // The pair has already ended, so destroying the trigger must not report a second exit.
        EXPECT_EQ(trigger.counts.exit, 1);
    }
}

TEST(LayerMatrix, ChangingALayerMovesAColliderBetweenMatrixRows) {
    PhysicsWorld world;
    world.SetLayerCollision(31, 0, false);
    world.CreateBox(At(1, {0, 0, 0}, true), glm::vec3(1.0f));
    const ColliderId visitor = world.CreateSphere(At(2, {0, 0, 0}), 0.25f);
    EventLog log(world, 1, 2);
    log.Step(2);
    EXPECT_EQ(log.counts.enter, 1);
    // Layer 31 was cut off from the trigger's layer 0 above, so the change of layer ends the
    // overlap although nothing moved.
    world.SetLayer(visitor, 31);
    EXPECT_EQ(world.GetLayer(visitor), 31);
    log.Step(2);
    EXPECT_EQ(log.counts.exit, 1);
    // Layer 13 was never cut off from layer 0, so the same overlap counts as a new enter.
    world.SetLayer(visitor, 13);
    log.Step(2);
    EXPECT_EQ(log.counts.enter, 2);
}

}  // namespace
}  // namespace engine

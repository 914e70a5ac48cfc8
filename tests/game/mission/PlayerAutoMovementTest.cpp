// Route movement on a real baked navigation mesh: the start delay, the walk
// with enemy fire switched off, the stop within 0.2 and the exact placement,
// the 64-corner plan, a dying motor, and moveTo's re-plan rule.

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/input/Input.h"

#include "engine/core/World.h"
#include "engine/navigation/NavMeshPath.h"
#include "engine/navigation/NavigationSystem.h"
#include "game/core/GameConstantsLocal.h"
#include "game/mission/PlayerAutoMovement.h"
#include "game/mission/PointsTestScene.h"
#include "game/mission/TargetObjective.h"
#include "support/TestWorld.h"

namespace {

using AutoMode = PlayerAutoMovement::Mode;

// Distance in the x-z plane. Height is left out, so two points straight above each other are 0
// apart.
float GroundDistance(const glm::vec3& a, const glm::vec3& b) {
    return glm::distance(glm::vec2(a.x, a.z), glm::vec2(b.x, b.z));
}

// Holds one world with a route, its target and a player. Tests that loop over cases build a local
// world for each case instead, so that no plan, message or flag carries over from the case before.
class RouteMovement : public ::testing::Test {
protected:
    void SetUp() override {
        G().ResetMissionState();  // enemy fire counts, as at mission start
    }

    // A 40 x 40 m floor, the player at `start` and the sequencer's target at `goal`.
    void Build(glm::vec3 start, glm::vec3 goal) {
        // Position and size are centre and full extent, so the floor reaches 20 m to each side of
        // the origin.
        pointstest::Floor(w, {0, 0, 0}, {40, 40});
        Place(start, goal);
    }
    // Separate from Build so that a test can lay a floor of another shape first.
    void Place(glm::vec3 start, glm::vec3 goal) {
        engine::GameObject& route = pointstest::Dormant(w, "Route");
        objective = &route.AddComponent<TargetObjective>();
        // Switched on after its component is attached, so the objective is there when the object
        // goes live.
        route.SetActive(true);
        engine::GameObject& point = w.CreateGameObject("Goal");
        point.transform().SetPosition(goal);
        // The target is set before the player is made and before any step, so the first plan
        // already has a point to go to.
        objective->target = &point.transform();
        player = pointstest::MakePlayer(w, start, objective);
    }
    // Reads the transform on each call and so follows a target that was moved. Valid after Build
    // or Place; before that, objective is null.
    glm::vec3 Goal() const { return objective->target->position(); }

    test::TestWorld t;
    GameConstantsLocal& G() { return GameConstantsLocal::Of(t.world); }
    // A shorthand bound to t.world, so it must stay declared after t.
    engine::World& w = t.world;
    TargetObjective* objective = nullptr;
    pointstest::PlayerRig player;
};

// Pins the order frame by frame: the first step only waits, the second ends the delay and plans,
// and movement shows in the steps after that. Walking in the planning frame would break the
// position check below.
TEST_F(RouteMovement, NothingMovesOnTheFirstFrameAndThePlanComesOneFrameLater) {
    Build({0, 0, 0}, {8, 0, 0});
    // Covers x 3.5 to 4.5 and z -3 to 3, across the straight line to the goal.
    pointstest::Obstacle(w, {4, 0}, {1, 6});
    PlayerAutoMovement& pm = *player.movement;

    w.Step(1);
    EXPECT_TRUE(pm.startDelay);
    EXPECT_EQ(pm._mode, AutoMode::none);
    EXPECT_EQ(pm._pathLength, 0);
    EXPECT_FALSE(w.log.Contains("start delay."));
    EXPECT_EQ(player.position(), glm::vec3(0, 0, 0));

    w.Step(1);
    EXPECT_FALSE(pm.startDelay);
    EXPECT_EQ(w.log.Count("start delay."), 1);
    EXPECT_EQ(pm._mode, AutoMode::toPosition);
    EXPECT_FLOAT_EQ(pm._speed, 2.0f) << "between points the character sprints";
    // Two corners would be a straight line; a third means at least one bend.
    EXPECT_GE(pm._pathLength, 3) << "the obstacle is in the way";
    EXPECT_LT(GroundDistance(pm._pathPoints[0], {0, 0, 0}), 0.05f);
    EXPECT_EQ(player.messages->Count("OnWalkDirection"), 1);
    EXPECT_EQ(player.position(), glm::vec3(0, 0, 0)) << "planned, not yet moved";
    EXPECT_TRUE(G().ApplyDamage);

    w.Step(3);
    EXPECT_GT(GroundDistance(player.position(), {0, 0, 0}), 0.01f);
    // The flag drops with the walk, not with the plan: it was still true right after planning.
    EXPECT_FALSE(G().ApplyDamage);
}

// Follows one whole walk and notes the frame in which enemy fire counts again. Three stages must
// come in this order: walking with fire off, easing onto the point with fire on, then the exact
// placement that ends the mode.
TEST_F(RouteMovement, FireHarmlessWhileWalkingAndCountsAgainWithinPointTwoBeforeThePlacement) {
    Build({0, 0, 0}, {8, 0, 0});
    pointstest::Obstacle(w, {4, 0}, {1, 6});
    PlayerAutoMovement& pm = *player.movement;
    w.input.Press(engine::InputAction::Fire);  // held all the way: the walk drops it

    bool walked = false;
    // Negative means "not stopped yet", which lets the loop record the first stop and no later
    // one.
    float stopDistance = -1.0f;
    AutoMode modeAtStop = AutoMode::none;
    float widest = 0.0f;
    // An upper limit of 1200 frames, 20 seconds at 60 per second, so a character that gets stuck
    // fails the test instead of hanging it.
    for (int frame = 0; frame < 60 * 20; ++frame) {
        w.Step(1);
        const float flat = GroundDistance(player.position(), Goal());
        // Largest sideways excursion. The obstacle reaches 3 m to each side, so a path straight
        // through it would leave this near 0.
        widest = std::max(widest, std::abs(player.position().z));
        if (!G().ApplyDamage && stopDistance < 0.0f) {
            walked = true;
            EXPECT_FALSE(player.input->FreeCameraRotation) << "frame " << frame;
            // Fire has been held since before the first step, so a false here shows that the walk
            // itself suppresses it.
            EXPECT_FALSE(player.controller->FireInput());
        }
        // Checks down to 0.3 and not to 0.2, because the distance is read after the frame's
        // movement and the stop may fall in the last stretch.
        if (walked && stopDistance < 0.0f && flat >= 0.3f) {
            ASSERT_FALSE(G().ApplyDamage) << "fire counted while walking, frame " << frame;
        }
        if (walked && G().ApplyDamage && stopDistance < 0.0f) {
            stopDistance = flat;
            modeAtStop = pm._mode;
            EXPECT_TRUE(player.input->FreeCameraRotation);
        }
        if (walked && pm._mode == AutoMode::none) break;
    }
    ASSERT_TRUE(walked);
    ASSERT_GE(stopDistance, 0.0f) << "never stopped";
    // Measured after that frame's easing: the stop comes on the first frame
    // within 0.2, well before the placement within 0.03.
    EXPECT_LT(stopDistance, 0.2f);
    EXPECT_GT(stopDistance, 0.1f);
    EXPECT_EQ(modeAtStop, AutoMode::toPosition) << "still easing onto the point when fire counts";
    EXPECT_GT(widest, 2.5f) << "went round the obstacle";

    EXPECT_EQ(pm._mode, AutoMode::none);
    EXPECT_EQ(player.position(), Goal()) << "placed exactly";
    EXPECT_TRUE(G().ApplyDamage);
    // Start and stop are each logged and sent once for the whole walk, not once per corner or per
    // re-plan.
    EXPECT_EQ(w.log.Count("++OnMoving++"), 1);
    EXPECT_EQ(w.log.Count("++OnStopMoving++"), 1);
    EXPECT_EQ(player.messages->Count("OnMoving"), 1);
    EXPECT_EQ(player.messages->Count("OnStopMoving"), 1);
    EXPECT_EQ(player.messages->Count("OnPositionUnreachable"), 0);
}

// The plan's corners are copied into a list of 64. A longer path must fill that list and drop the
// rest, neither overrunning it nor failing.
TEST_F(RouteMovement, APlanOfMoreThanSixtyFourCornersKeepsTheFirstSixtyFour) {
    // A corridor crossed by 34 walls, open alternately at either side: the
    // way through zig-zags round every wall end.
    pointstest::Floor(w, {44, 0, 0}, {96, 12});
    // The floor spans z -6 to 6. An odd wall covers -6 to 4 and leaves 4 to 6 open; an even one
    // covers -4 to 6 and leaves -6 to -4. The last wall stands at x 85, short of the goal at 89.
    for (int i = 1; i <= 34; ++i) {
        const float x = 2.5f * static_cast<float>(i);
        const float z = i % 2 == 0 ? 1.0f : -1.0f;  // leaves a 2 m gap at the other side
        pointstest::Obstacle(w, {x, z}, {0.3f, 10.0f});
    }
    const glm::vec3 start(0, 0, 0), goal(89, 0, 0);
    Place(start, goal);
    w.Step(3);  // planned, and the plan's reachability checked

    // The same path asked for directly serves as the reference for the corners the player kept.
    engine::NavMeshPath full;
    ASSERT_TRUE(engine::NavigationSystem::Of(w).CalculatePath(start, goal, full));
    std::vector<glm::vec3> corners(static_cast<size_t>(full.cornerCount()));
    full.GetCornersNonAlloc(corners.data(), full.cornerCount());
    ASSERT_GT(full.cornerCount(), 64) << "the corridor must make a longer plan";
    // The mesh does reach the goal, so the unreachable message further down can come from the cut
    // alone.
    ASSERT_EQ(full.status, engine::NavMeshPathStatus::PathComplete);

    const PlayerAutoMovement& pm = *player.movement;
    EXPECT_EQ(pm._pathLength, 64);
    // The path object still holds every corner; the cut applies to the copied points.
    EXPECT_EQ(pm._path->cornerCount(), full.cornerCount());
    for (int i = 0; i < 64; ++i)
        EXPECT_LT(glm::distance(pm._pathPoints[i], corners[i]), 1e-3f) << "corner " << i;
    EXPECT_EQ(player.messages->Count("OnPositionUnreachable"), 1)
        << "the cut plan ends short of the point";
}

// Arriving at the last corner does not end the walk by itself: the next frame plans again from the
// current position, which the changed first corner shows.
TEST_F(RouteMovement, ReachingTheLastCornerReplansFromWhereTheCharacterStands) {
    Build({0, 0, 0}, {6, 0, 0});
    PlayerAutoMovement& pm = *player.movement;
    w.Step(2);
    ASSERT_EQ(pm._pathLength, 2) << "a straight line: start and end";

    bool replanned = false;
    for (int frame = 0; frame < 60 * 5 && !replanned; ++frame) {
        const int before = pm._currentPathIndex;
        w.Step(1);
        // The index is read before the step. With two corners, index 1 is the last, so the step
        // just taken is the one that must have planned again.
        if (before == 1) {
            // The frame after reaching the last corner: a fresh plan from here.
            EXPECT_LT(GroundDistance(pm._pathPoints[0], player.position()), 0.5f);
            // The old plan began at the origin; a start more than 4 m away can only belong to a
            // new one.
            EXPECT_GT(GroundDistance(pm._pathPoints[0], {0, 0, 0}), 4.0f);
            replanned = true;
        }
    }
    EXPECT_TRUE(replanned);
}

// Death ends the walk by another way than arrival. The stop is sent as a message, but the switches
// that arrival sets back stay as the walk left them.
TEST_F(RouteMovement, ADyingMotorStopsTheWalkButLeavesFireHarmlessAndTheCameraTied) {
    Build({0, 0, 0}, {10, 0, 0});
    PlayerAutoMovement& pm = *player.movement;
    w.StepSeconds(0.5f);
    // Makes sure the walk is under way; without it the checks after the death would say nothing.
    ASSERT_FALSE(G().ApplyDamage) << "walking";
    ASSERT_EQ(player.messages->Count("OnStopMoving"), 0);

    player.motor->Die();
    w.Step(1);
    EXPECT_EQ(player.messages->Count("OnStopMoving"), 1);
    EXPECT_EQ(pm._mode, AutoMode::none);
    EXPECT_FALSE(G().ApplyDamage);
    EXPECT_FALSE(player.input->FreeCameraRotation);
    // The log line and the message are separate: the message went out above, the line belongs to
    // the ordinary stop.
    EXPECT_EQ(w.log.Count("++OnStopMoving++"), 0);

    pm.SetAgentDestination();  // a new order changes nothing for the dead
    w.StepSeconds(1.0f);
    EXPECT_EQ(pm._mode, AutoMode::none);
    EXPECT_EQ(player.messages->Count("OnStopMoving"), 1);
    EXPECT_FALSE(G().ApplyDamage);
}

// A destination within 0.3 of the target changes mode and speed only. A farther one moves the
// target itself and plans again, and SetAgentDestination plans again even for an unmoved target.
TEST_F(RouteMovement, MoveToNearTheTargetKeepsThePlanButSetsModeAndSpeed) {
    enum class Op { MoveToWalk, SprintTo, SetAgentDestination };
    struct Case {
        const char* name;
        Op op;
        glm::vec3 offset;  // destination relative to the current target
        // targetMoves: the call shifts the target's transform to the destination. replans: it
        // clears the reachability check, which is how a new plan is recognised below.
        bool targetMoves, replans;
        float speed;
    };
    const Case cases[] = {
        {"moveTo within 0.3", Op::MoveToWalk, {0.2f, 0, 0}, false, false, 0.5f},
        {"ToSprintTo within 0.3", Op::SprintTo, {0, 0, 0.29f}, false, false, 2.0f},
        {"ToSprintTo beyond 0.3", Op::SprintTo, {0, 0, 3.0f}, true, true, 2.0f},
        {"SetAgentDestination, target unmoved",
         Op::SetAgentDestination,
         {0, 0, 0},
         false,
         true,
         2.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TestWorld local;
        engine::World& lw = local.world;
        pointstest::Floor(lw, {0, 0, 0}, {40, 40});
        engine::GameObject& route = pointstest::Dormant(lw, "Route");
        auto& obj = route.AddComponent<TargetObjective>();
        route.SetActive(true);
        engine::GameObject& point = lw.CreateGameObject("Goal");
        // The same place as the player's start, so the first order is finished within a few steps.
        point.transform().SetPosition({3, 0, 3});
        obj.target = &point.transform();
        pointstest::PlayerRig rig = pointstest::MakePlayer(lw, {3, 0, 3}, &obj);
        PlayerAutoMovement& pm = *rig.movement;
        lw.Step(4);  // planned and placed at once: standing on its point
        ASSERT_EQ(pm._mode, AutoMode::none);
        // Must be true here, or finding it false after the call would prove nothing.
        ASSERT_TRUE(pm._hasCheckedIfReachable);
        // A value none of the calls sets, so the speed check cannot pass on a leftover.
        pm._speed = 1.0f;

        // Copied before the call, because the call may move this transform.
        const glm::vec3 goal = point.transform().position();
        const glm::vec3 destination = goal + c.offset;
        switch (c.op) {
            case Op::MoveToWalk:
                pm.moveTo(destination, 0.5f);
                break;
            case Op::SprintTo:
                pm.ToSprintTo(destination);
                break;
            case Op::SetAgentDestination:
                pm.SetAgentDestination();
                break;
        }
        EXPECT_EQ(pm._mode, AutoMode::toPosition);
        EXPECT_FLOAT_EQ(pm._speed, c.speed);
        EXPECT_EQ(point.transform().position(), c.targetMoves ? destination : goal);
        EXPECT_EQ(!pm._hasCheckedIfReachable, c.replans);
        if (c.replans) {
            // A new plan is to be checked against the target as it stands after the call, moved or
            // not.
            EXPECT_EQ(pm._positionToCheckIfReachable, point.transform().position());
        }
    }
}

// Arrival is judged on the ground distance alone, which is 0 here. The placement then takes over
// the full position, height included, so the character ends 3 m above or 2 m below the floor.
TEST_F(RouteMovement, ATargetStraightAboveOrBelowCountsAsReached) {
    for (float dy : {3.0f, -2.0f}) {
        SCOPED_TRACE(dy);
        test::TestWorld local;
        engine::World& lw = local.world;
        GameConstantsLocal::Of(lw).ResetMissionState();  // as the fixture does for its world
        pointstest::Floor(lw, {0, 0, 0}, {40, 40});
        engine::GameObject& route = pointstest::Dormant(lw, "Route");
        auto& obj = route.AddComponent<TargetObjective>();
        route.SetActive(true);
        engine::GameObject& point = lw.CreateGameObject("Goal");
        point.transform().SetPosition({2, dy, -1});
        obj.target = &point.transform();
        pointstest::PlayerRig rig = pointstest::MakePlayer(lw, {2, 0, -1}, &obj);
        lw.Step(3);
        EXPECT_EQ(rig.movement->_mode, AutoMode::none);
        EXPECT_EQ(rig.position(), glm::vec3(2, dy, -1)) << "placed on the point";
        EXPECT_EQ(rig.messages->Count("OnMoving"), 0) << "no step was taken";
        EXPECT_TRUE(GameConstantsLocal::Of(lw).ApplyDamage);
    }
}

// Without a destination the sprint is bounded by time. It is still on after 0.25 s and over after
// 0.35 s, which brackets a third of a second.
TEST_F(RouteMovement, SprintInADirectionLastsAThirdOfASecond) {
    // Start and goal coincide, so the route order is settled first and cannot interfere with the
    // sprint.
    Build({0, 0, 0}, {0, 0, 0});
    PlayerAutoMovement& pm = *player.movement;
    w.Step(3);
    ASSERT_EQ(pm._mode, AutoMode::none);

    pm.ToSprintInDirection({1, 0, 0});
    EXPECT_EQ(pm._mode, AutoMode::inDirection);
    EXPECT_FLOAT_EQ(pm._speed, 2.0f);
    ASSERT_FALSE(player.messages->entries.empty());
    EXPECT_EQ(player.messages->entries.back().name, "OnWalkDirection");
    EXPECT_EQ(player.messages->entries.back().value, glm::vec3(1, 0, 0));

    w.StepSeconds(0.25f);
    EXPECT_EQ(pm._mode, AutoMode::inDirection);
    EXPECT_FALSE(G().ApplyDamage);
    w.StepSeconds(0.1f);
    EXPECT_EQ(pm._mode, AutoMode::none);
    // The extra steps give the idle frame its chance to announce the stop.
    w.Step(2);
    EXPECT_GT(player.position().x, 0.1f);
    EXPECT_EQ(player.messages->Count("OnMoving"), 1);
    EXPECT_EQ(player.messages->Count("OnStopMoving"), 1);
    // The sprint ends by running out, in a frame that still moved; the idle
    // step after it only announces the stop and leaves the switches alone.
    EXPECT_EQ(w.log.Count("++OnStopMoving++"), 0);
    EXPECT_FALSE(G().ApplyDamage);
}

}  // namespace

namespace {

// The speed the motor moved at, over the next `frames` frames: the highest.
float TopSpeedOver(engine::World& w, const kit::CharacterMotor& motor, int frames) {
    // Stays 0 if the motor never gets any speed, which the case without input relies on.
    float top = 0.0f;
    for (int i = 0; i < frames; ++i) {
        w.Step(1);
        top = std::max(top, motor.CurrentSpeed());
    }
    return top;
}

// A collider the navigation bake does not see: only the free-space probe
// meets it.
void ProbeOnlyBox(engine::World& w, glm::vec3 center, glm::vec3 size) {
    engine::GameObject& go = pointstest::Dormant(w, "ProbeOnly", nullptr, center);
    // Sized while the object is still dormant, so the probe cannot meet a box of another size.
    go.AddComponent<engine::BoxCollider>().size = size;
    go.SetActive(true);
}

// The speed depends on how near the point is and, in the last stretch, on cover. Each case starts
// from a character at rest and then shifts its point by a chosen distance.
TEST_F(RouteMovement, CloseToThePointTheCharacterWalksOrRunsFromCoverAndSprintsFartherOut) {
    enum class Expect { Walk, Run, Sprint, NoInput };
    struct Case {
        const char* name;
        float distance;  // of the new point from where the character stands
        bool inCover;
        Expect speed;
    };
    const Case cases[] = {
        {"beyond 0.3: still the sprint", 0.45f, false, Expect::Sprint},
        {"within 0.3 in the open: walk", 0.25f, false, Expect::Walk},
        {"within 0.3 in cover: run", 0.25f, true, Expect::Run},
        {"within 0.2: eased, no input", 0.1f, false, Expect::NoInput},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TestWorld local;
        engine::World& lw = local.world;
        pointstest::Floor(lw, {0, 0, 0}, {40, 40});
        // A cover behind the character, away from the way to the point.
        pointstest::NavBox(lw, "Cover", engine::NavMeshSource::Kind::Obstacle, {-1.5f, 1, 0},
                           {0.6f, 2, 3}, true);
        engine::GameObject& route = pointstest::Dormant(lw, "Route");
        auto& obj = route.AddComponent<TargetObjective>();
        route.SetActive(true);
        engine::GameObject& point = lw.CreateGameObject("Goal");
        obj.target = &point.transform();
        pointstest::PlayerRig rig = pointstest::MakePlayer(lw, {0, 0, 0}, &obj);
        lw.Step(4);  // placed on its point at once
        ASSERT_EQ(rig.movement->_mode, AutoMode::none);
        if (c.inCover) {
            rig.motor->InputImmediateCoverSearch();
            // If the search found no cover, the run case would quietly measure the walk in the
            // open, so the test ends here instead.
            ASSERT_TRUE(rig.motor->IsInCover());
        }

        point.transform().SetPosition({c.distance, 0, 0});
        rig.movement->SetAgentDestination();
        // Three frames are enough to show the speed and few enough to stay near the starting
        // distance. From 0.25 there is just 0.05 m to go before input stops at 0.2.
        const float top = TopSpeedOver(lw, *rig.motor, 3);
        switch (c.speed) {
            case Expect::Walk:
                EXPECT_FLOAT_EQ(top, rig.motor->WalkSpeed);
                break;
            case Expect::Run:
                EXPECT_FLOAT_EQ(top, rig.motor->RunSpeed);
                break;
            case Expect::Sprint:
                EXPECT_FLOAT_EQ(top, rig.motor->SprintSpeed);
                break;
            case Expect::NoInput:
                // Three frames of the approach at rate 6: the gap shrinks by
                // e^(-12 / 60) per 1/60 s frame.
                EXPECT_EQ(top, 0.0f);
                // With 0.1 m to go, three frames leave e^-0.6 = 0.549 of the gap, so x is about
                // 0.045.
                EXPECT_NEAR(rig.position().x, c.distance * (1.0f - std::exp(-12.0f * 3.0f / 60.0f)),
                            1e-4f)
                    << "eased toward the point";
                break;
        }
    }
}

// With a partial path the plan's end is not the point, so arrival never comes. The character must
// use up the plan, keep pushing toward the point at walking pace and stay in its moving mode.
TEST_F(RouteMovement, AnUnreachablePointIsWalkedUpToAfterThePartialPlansLastCorner) {
    // The point lies in a closed pen behind a wall: the plan goes round the
    // wall and ends outside the pen, at its west side.
    Build({0, 0, 0}, {10, 0, 0});
    pointstest::Obstacle(w, {4, 0}, {1, 6});
    // The four blocks close the pen: their outer faces are at x 7.6 and 12.4 and at z -2.4 and
    // 2.4, and the goal is at its centre.
    pointstest::Obstacle(w, {7.8f, 0}, {0.4f, 4.8f});
    pointstest::Obstacle(w, {12.2f, 0}, {0.4f, 4.8f});
    pointstest::Obstacle(w, {10, 2.2f}, {4.8f, 0.4f});
    pointstest::Obstacle(w, {10, -2.2f}, {4.8f, 0.4f});
    PlayerAutoMovement& pm = *player.movement;
    w.Step(2);
    ASSERT_EQ(pm._path->status, engine::NavMeshPathStatus::PathPartial);
    ASSERT_GE(pm._pathLength, 3);

    float topOnTheWay = 0.0f;
    // Leg i runs from corner i to i + 1, so the last leg starts at index length - 2. With four
    // corners the loop ends at index 2, before the walking pace of the last leg could be measured.
    for (int frame = 0; frame < 60 && pm._currentPathIndex < pm._pathLength - 2; ++frame)
        topOnTheWay = std::max(topOnTheWay, TopSpeedOver(w, *player.motor, 1));
    EXPECT_FLOAT_EQ(topOnTheWay, player.motor->SprintSpeed) << "sprints round the wall";

    // On the last leg it walks, and keeps walking at the pen, short of the
    // point, without ever being placed.
    w.StepSeconds(6.0f);
    EXPECT_FLOAT_EQ(TopSpeedOver(w, *player.motor, 10), player.motor->WalkSpeed);
    EXPECT_EQ(pm._mode, AutoMode::toPosition);
    EXPECT_GT(player.position().x, 6.5f);
    // The pen's west face is at x 7.6; going beyond it would mean walking into the wall.
    EXPECT_LT(player.position().x, 7.6f);
    EXPECT_GE(player.messages->Count("OnPositionUnreachable"), 1);
}

// A point off the mesh still gets a plan, to a place near it. What makes the point unreachable is
// the gap between the plan's last corner and the point.
TEST_F(RouteMovement, APlanEndingShortOfThePointReportsItUnreachable) {
    struct Case {
        const char* name;
        glm::vec3 goal;
        bool unreachable;
    };
    // The block's sides are at x 4 and 6; the mesh stops a character's
    // radius short of them.
    const Case cases[] = {
        {"on open floor", {3, 0, 2}, false},
        {"just inside the block", {4.1f, 0, 0}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TestWorld local;
        engine::World& lw = local.world;
        pointstest::Floor(lw, {0, 0, 0}, {40, 40});
        pointstest::Obstacle(lw, {5, 0}, {2, 2});
        engine::GameObject& route = pointstest::Dormant(lw, "Route");
        auto& obj = route.AddComponent<TargetObjective>();
        route.SetActive(true);
        engine::GameObject& point = lw.CreateGameObject("Goal");
        point.transform().SetPosition(c.goal);
        obj.target = &point.transform();
        pointstest::PlayerRig rig = pointstest::MakePlayer(lw, {0, 0, 0}, &obj);
        lw.Step(3);  // planned, and the plan checked once
        const PlayerAutoMovement& pm = *rig.movement;
        ASSERT_GE(pm._pathLength, 2);
        if (c.unreachable) {
            // These two bounds prove the set-up: the plan ends more than 0.2 short, yet close by,
            // so it is a near miss and not a failed plan.
            ASSERT_GT(GroundDistance(pm._pathPoints[pm._pathLength - 1], c.goal), 0.2f);
            ASSERT_LT(GroundDistance(pm._pathPoints[pm._pathLength - 1], c.goal), 1.0f);
        }
        ASSERT_EQ(rig.messages->Count("OnPositionUnreachable"), c.unreachable ? 1 : 0);
        for (const auto& e : rig.messages->entries) {
            if (e.name == "OnPositionUnreachable") {
                // The message carries the point that was asked for, not the place where the plan
                // ends.
                EXPECT_EQ(e.value, c.goal);
            }
        }
    }
}

// Tells two sources of the same message apart: the first leg of a new plan and a turn made while
// following a plan. Only the second kind is counted.
TEST_F(RouteMovement, EachTurnOfTheWalkAtACornerIsAnnounced) {
    // An L of floor and nothing standing on it: the way turns at the inner
    // corner, and no probe is ever blocked.
    pointstest::Floor(w, {4, 0, 0}, {12, 4});
    // The first strip covers x -2 to 10 and z -2 to 2, this one x 6 to 10 and z -2 to 12. Their
    // inner corner is at x 6, z 2.
    pointstest::Floor(w, {8, 0, 5}, {4, 14});
    Place({0, 0, 0}, {8, 0, 10});
    PlayerAutoMovement& pm = *player.movement;
    w.Step(2);
    ASSERT_GE(pm._pathLength, 3) << "round the inner corner";

    // A re-plan announces its first leg anyway; the frames without one
    // announce only turns of the walk.
    int turnsAnnounced = 0;
    for (int frame = 0; frame < 60 * 5 && pm._mode != AutoMode::none; ++frame) {
        const int before = player.messages->Count("OnWalkDirection");
        const glm::vec3 planStart = pm._pathPoints[0];
        w.Step(1);
        // A new plan starts where the character stands, so an unchanged first corner means the
        // same plan is still being followed.
        if (pm._pathPoints[0] == planStart)
            turnsAnnounced += player.messages->Count("OnWalkDirection") - before;
    }
    EXPECT_EQ(pm._mode, AutoMode::none) << "arrived";
    EXPECT_GE(turnsAnnounced, 1) << "the turn at the inner corner";
}

// The mesh may change during a walk. The corner ahead is checked as the character goes, so the new
// plan must come in the next frame and not when the blocked corner is reached.
TEST_F(RouteMovement, ACornerTheMeshNoLongerHoldsIsPlannedAroundAtOnce) {
    Build({0, 0, 0}, {8, 0, 0});
    pointstest::Obstacle(w, {4, 0}, {1, 6});
    PlayerAutoMovement& pm = *player.movement;
    w.Step(2);
    ASSERT_GE(pm._pathLength, 3);
    const glm::vec3 corner = pm._pathPoints[1];
    w.Step(10);
    // Still on the first leg, so corner 1 is the one being approached.
    ASSERT_EQ(pm._currentPathIndex, 0);
    ASSERT_GT(GroundDistance(player.position(), corner), 2.0f) << "the new block is out of reach";

    // A block appears on the corner the character is heading for.
    pointstest::Obstacle(w, {corner.x, corner.z}, {1.5f, 1.5f});
    // Taken before the step, since the new plan starts from here and the character may move on in
    // the same frame.
    const glm::vec3 at = player.position();
    w.Step(1);
    EXPECT_LT(GroundDistance(pm._pathPoints[0], at), 0.2f) << "planned again from where it stood";
    // The block is 1.5 m square, so anything within 0.75 of its centre lies inside it. No corner
    // of the new plan may.
    for (int i = 0; i < pm._pathLength; ++i)
        EXPECT_GT(GroundDistance(pm._pathPoints[i], corner), 0.75f) << "corner " << i;
}

// Small changes of direction are swallowed to keep the messages few. The cosine of 18 degrees is
// about 0.951, between the 0.961 of the first case and the 0.940 of the second.
TEST_F(RouteMovement, AnUnforcedTurnOfLessThanAboutEighteenDegreesIsNotAnnounced) {
    struct Case {
        const char* name;
        float degrees;  // from the direction last announced
        bool force;
        bool announced;
    };
    const Case cases[] = {
        {"16 degrees", 16.0f, false, false},  // cos 0.961
        {"20 degrees", 20.0f, false, true},   // cos 0.940
        {"90 degrees", 90.0f, false, true},
        {"forced, 5 degrees", 5.0f, true, true},
    };
    Build({0, 0, 0}, {0, 0, 0});
    PlayerAutoMovement& pm = *player.movement;
    w.Step(3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Forced, so each case starts from +x as the last announced direction, whatever the case
        // before left. The count is taken after it for the same reason.
        pm.updateDirection({1, 0, 0}, true);
        const int before = player.messages->Count("OnWalkDirection");
        const float a = glm::radians(c.degrees);
        const glm::vec3 turned(std::cos(a), 0.0f, std::sin(a));
        pm.updateDirection(turned, c.force);
        EXPECT_EQ(player.messages->Count("OnWalkDirection") - before, c.announced ? 1 : 0);
        // An unannounced turn must leave the stored direction alone, so that later turns are still
        // measured from the last one announced.
        EXPECT_EQ(pm._direction, c.announced ? turned : glm::vec3(1, 0, 0));
    }
}

// The free-space probe tries +z first, then -z, and with neither free the sprint keeps its
// direction.
TEST_F(RouteMovement, ASprintInADirectionSideStepsACoverAheadToTheFirstFreeSide) {
    struct Case {
        const char* name;
        bool leftBlocked, rightBlocked;  // +z and -z of a sprint along +x
        glm::vec3 way;                   // where the character goes
    };
    const Case cases[] = {
        {"both sides free: the +z side", false, false, {0, 0, 1}},
        {"+z blocked: the -z side", true, false, {0, 0, -1}},
        {"all blocked: straight on", true, true, {1, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TestWorld local;
        engine::World& lw = local.world;
        pointstest::Floor(lw, {0, 0, 0}, {40, 40});
        // Covers x 0.4 to 0.7 and z -2 to 2, wide enough that a slight turn does not get past it.
        ProbeOnlyBox(lw, {0.55f, 1, 0}, {0.3f, 2, 4});  // ahead, 0.4 from the character
        // Each side box spans x -0.5 to 2 and starts 0.35 m from the character's line, so it
        // blocks a step to that side but does not touch the line itself.
        if (c.leftBlocked) ProbeOnlyBox(lw, {0.75f, 1, 0.6f}, {2.5f, 2, 0.5f});
        if (c.rightBlocked) ProbeOnlyBox(lw, {0.75f, 1, -0.6f}, {2.5f, 2, 0.5f});
        engine::GameObject& route = pointstest::Dormant(lw, "Route");
        auto& obj = route.AddComponent<TargetObjective>();
        route.SetActive(true);
        engine::GameObject& point = lw.CreateGameObject("Goal");
        obj.target = &point.transform();
        pointstest::PlayerRig rig = pointstest::MakePlayer(lw, {0, 0, 0}, &obj);
        lw.Step(3);
        ASSERT_EQ(rig.movement->_mode, AutoMode::none);

        // The first two steps show the way taken; later ones may turn again
        // as the character leaves the blocks behind.
        rig.movement->ToSprintInDirection({1, 0, 0});
        glm::vec3 moved(0.0f);
        // Stops as soon as 0.15 m has been covered, and gives up after ten frames if the character
        // does not move.
        for (int frame = 0; frame < 10 && glm::length(moved) < 0.15f; ++frame) {
            lw.Step(1);
            // The start was the origin, so the position is the displacement; the factor drops the
            // height.
            moved = rig.position() * glm::vec3(1, 0, 1);
        }
        // The dot product is the progress along the expected way, and what remains after
        // subtracting it is sideways drift. Moved (0, 0, 0.2) with way (0, 0, 1) gives 0.2 and no
        // remainder.
        EXPECT_GT(glm::dot(moved, c.way), 0.15f) << moved.x << ", " << moved.z;
        EXPECT_LT(glm::length(moved - glm::dot(moved, c.way) * c.way), 0.01f)
            << moved.x << ", " << moved.z;
    }
}

// A push off the line has two answers, divided at half a metre: below it the plan stays and the
// direction bends back to the line, above it the plan is made anew.
TEST_F(RouteMovement, DriftingOffThePathSteersBackAndHalfAMetreOffReplans) {
    struct Case {
        const char* name;
        float drift;  // pushed sideways off the straight path, metres
        bool replans;
    };
    const Case cases[] = {
        {"0.3 off: steered back on the same plan", 0.3f, false},
        {"0.6 off: a new plan from there", 0.6f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TestWorld local;
        engine::World& lw = local.world;
        pointstest::Floor(lw, {0, 0, 0}, {40, 40});
        engine::GameObject& route = pointstest::Dormant(lw, "Route");
        auto& obj = route.AddComponent<TargetObjective>();
        route.SetActive(true);
        engine::GameObject& point = lw.CreateGameObject("Goal");
        point.transform().SetPosition({12, 0, 0});
        obj.target = &point.transform();
        pointstest::PlayerRig rig = pointstest::MakePlayer(lw, {0, 0, 0}, &obj);
        PlayerAutoMovement& pm = *rig.movement;
        lw.Step(10);  // walking the straight plan
        ASSERT_EQ(pm._pathLength, 2);
        // Confirms the character is on the line, so the push below is the whole drift.
        ASSERT_LT(std::abs(rig.position().z), 1e-3f);

        glm::vec3 pushed = rig.position();
        pushed.z += c.drift;
        // Moves the transform between steps, which leaves the plan unaware of the push until the
        // next frame.
        rig.go->transform().SetPosition(pushed);
        lw.Step(1);
        if (c.replans) {
            EXPECT_LT(GroundDistance(pm._pathPoints[0], pushed), 0.1f) << "planned from there";
        } else {
            EXPECT_LT(GroundDistance(pm._pathPoints[0], {0, 0, 0}), 0.1f) << "the old plan";
            // Aiming at the far corner alone would take about 40 frames to
            // lose half the drift; steering back takes a handful.
            lw.Step(9);
            // Ten frames after the push in all, a drift of 0.3 must have shrunk to less than 0.15.
            EXPECT_LT(rig.position().z, 0.5f * c.drift);
        }
    }
}

}  // namespace

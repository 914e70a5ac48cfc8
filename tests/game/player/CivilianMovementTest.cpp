// Civilians on a real baked navigation mesh: held until released, then
// running to their own destination the way the player walks, without ever
// touching whether enemy fire hurts the player.

#include <string>

#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "game/core/GameConstantsLocal.h"
#include "game/mission/PointsTestScene.h"
#include "game/player/CharacterHealth.h"
#include "game/player/CivilianMovement.h"
#include "kits/third_person/CharacterMotor.h"
#include "support/TestWorld.h"

namespace {

using Mode = CivilianMovement::Mode;

// Height is left out, so a small difference in y between the navigation mesh and the character
// does not count. For example, (0, 5, 0) and (3, 0, 4) are 5 apart.
float FlatDistance(const glm::vec3& a, const glm::vec3& b) {
    return glm::distance(glm::vec2(a.x, a.z), glm::vec2(b.x, b.z));
}

// Plain pointers to an object and components that the world created, so a copy of this struct
// still refers to the same civilian and is usable only while that world lives.
struct Civilian {
    engine::GameObject* go = nullptr;
    CivilianMovement* movement = nullptr;
    kit::CharacterMotor* motor = nullptr;
    pointstest::MessageLog* messages = nullptr;
    glm::vec3 position() const { return go->transform().position(); }
};

// Each test makes a civilian, steps the world until its start routine has run, releases it with
// SetAgentDestination and steps on. Results are read from the movement's own fields, the recorded
// messages and the world's log.
class Civilians : public ::testing::Test {
protected:
    // The obstacle covers x from 3.5 to 4.5 and z from -3 to 3. It therefore blocks the straight
    // line from (0, 0, 0) to (8, 0, 0) that most tests use, while the 40 by 40 floor leaves room
    // to go round.
    void SetUp() override {
        G().ResetMissionState();
        pointstest::Floor(w, {0, 0, 0}, {40, 40});
        pointstest::Obstacle(w, {4, 0}, {1, 6});
    }

    // A civilian at `start` whose destination stands at `goal` (none when
    // `withGoal` is false).
    Civilian Make(glm::vec3 start, glm::vec3 goal, bool withGoal = true,
                  std::string name = "Civilian") {
        Civilian c;
        engine::GameObject& go = pointstest::Dormant(w, name, nullptr, start);
        go.layer = 13;
        c.go = &go;
        c.motor = &go.AddComponent<kit::CharacterMotor>();
        go.AddComponent<CharacterHealth>().IsCivilian = true;
        c.movement = &go.AddComponent<CivilianMovement>();
        c.messages = &go.AddComponent<pointstest::MessageLog>();
        if (withGoal) {
            engine::GameObject& point = w.CreateGameObject(name + "Goal");
            point.transform().SetPosition(goal);
            c.movement->targetToMove = &point.transform();
        }
        // Switched on last, so that the components wake with the role and the destination already
        // set. A destination given later could come after the report about a missing one.
        go.SetActive(true);
        return c;
    }

    // Steps until the civilian stands on its destination again, at most
    // `seconds`; false if it never got there.
    bool WalkUntilPlaced(const Civilian& c, float seconds = 20.0f) {
        // Counted at 60 frames per second, so 20 seconds allows 1200 steps. The mode is also none
        // before a release, so call this only once the civilian is under way, and check the
        // position afterwards.
        for (int frame = 0; frame < static_cast<int>(seconds * 60.0f); ++frame) {
            w.Step(1);
            if (c.movement->_mode == Mode::none) return true;
        }
        return false;
    }

    test::TestWorld t;
    GameConstantsLocal& G() { return GameConstantsLocal::Of(t.world); }
    // Must stay declared after t, because members are initialised in declaration order and this
    // reference binds to t.world.
    engine::World& w = t.world;
};

TEST_F(Civilians, ACivilianNeverReleasedStaysPutWithNoPath) {
    const Civilian c = Make({0, 0, 0}, {8, 0, 0});
    w.Step(1);
    EXPECT_TRUE(c.movement->startDelay) << "the start routine resumes a frame later";
    // Five seconds is far longer than the start delay, so a civilian that set off by itself would
    // show up in the checks below.
    w.StepSeconds(5.0f);
    EXPECT_FALSE(c.movement->startDelay);
    EXPECT_EQ(c.movement->_mode, Mode::none);
    EXPECT_EQ(c.movement->_pathLength, 0);
    EXPECT_EQ(c.position(), glm::vec3(0, 0, 0));
    EXPECT_EQ(c.messages->entries.size(), 0u) << "not even a walking direction";
    EXPECT_FALSE(w.log.Contains("start delay.")) << "that line is the player's";
    EXPECT_FALSE(w.log.Contains("++OnMoving++"));
}

TEST_F(Civilians, AReleasedCivilianRunsAroundTheObstacleOntoItsDestination) {
    const Civilian c = Make({0, 0, 0}, {8, 0, 0});
    // After one step startDelay is still set, so a second step is taken before the release.
    w.Step(2);
    c.movement->SetAgentDestination();
    EXPECT_EQ(c.movement->_mode, Mode::toPosition);
    EXPECT_FLOAT_EQ(c.movement->_speed, 2.0f) << "released, it sprints";
    // A direct path would have two points, the start and the goal. Going round the block adds at
    // least one corner.
    EXPECT_GE(c.movement->_pathLength, 3) << "the obstacle is in the way";
    ASSERT_TRUE(WalkUntilPlaced(c));
    // Compared for exact equality: merely stopping close to the goal would fail, so arrival has to
    // put the civilian on the point itself.
    EXPECT_EQ(c.position(), c.movement->targetToMove->position()) << "placed exactly";
    EXPECT_EQ(c.messages->Count("OnMoving"), 1);
    EXPECT_EQ(c.messages->Count("OnStopMoving"), 1);
    EXPECT_EQ(w.log.Count("++OnMoving++"), 1);
    EXPECT_EQ(w.log.Count("++OnStopMoving++"), 1);
}

TEST_F(Civilians, ReleasingTwiceReplansFromWhereItStandsToTheSamePlace) {
    const Civilian c = Make({0, 0, 0}, {8, 0, 0});
    const glm::vec3 goal = c.movement->targetToMove->position();
    w.Step(2);
    c.movement->SetAgentDestination();
    // 0.6 seconds is 36 frames, meant to catch the civilian between start and goal. The check on
    // the distance covered makes sure that the second plan cannot start from the original position
    // unnoticed.
    w.StepSeconds(0.6f);
    const glm::vec3 midway = c.position();
    ASSERT_GT(FlatDistance(midway, {0, 0, 0}), 1.0f) << "it has started running";

    c.movement->SetAgentDestination();
    EXPECT_LT(FlatDistance(c.movement->_pathPoints[0], midway), 0.05f)
        << "the new plan starts where the civilian stands";
    EXPECT_EQ(c.movement->_currentPathIndex, 0);
    EXPECT_EQ(c.movement->targetToMove->position(), goal) << "the destination does not move";
    EXPECT_EQ(c.movement->_positionToCheckIfReachable, goal);
    ASSERT_TRUE(WalkUntilPlaced(c));
    EXPECT_EQ(c.position(), goal);
}

TEST_F(Civilians, ItsWalkNeverChangesWhetherEnemyFireHurtsThePlayer) {
    // Both values are needed: a walk that set the flag to true would go unnoticed in the first
    // pass and fail in the second. A separate world for each pass keeps one walk from affecting
    // the next.
    for (const bool applyDamage : {true, false}) {
        test::TestWorld other;
        engine::World& w2 = other.world;
        pointstest::Floor(w2, {0, 0, 0}, {40, 40});
        engine::GameObject& go = pointstest::Dormant(w2, "Civilian");
        go.AddComponent<kit::CharacterMotor>();
        auto& movement = go.AddComponent<CivilianMovement>();
        engine::GameObject& point = w2.CreateGameObject("Goal");
        point.transform().SetPosition({6, 0, 3});
        movement.targetToMove = &point.transform();
        go.SetActive(true);
        GameConstantsLocal::Of(w2).ApplyDamage = applyDamage;
        w2.Step(2);
        movement.SetAgentDestination();
        bool walked = false;
        // The flag is checked on every frame, so changing it during the walk and restoring it on
        // arrival would also fail. The loop gives up after 1200 frames.
        for (int frame = 0; frame < 60 * 20 && movement._mode != Mode::none; ++frame) {
            w2.Step(1);
            // Remembers whether the civilian moved in at least one frame. Without this, one that
            // never set off would skip the loop with mode none and look as if it had arrived.
            walked = walked || movement._isMoving;
            ASSERT_EQ(GameConstantsLocal::Of(w2).ApplyDamage, applyDamage) << "frame " << frame;
        }
        EXPECT_TRUE(walked);
        EXPECT_EQ(movement._mode, Mode::none) << "it arrived";
    }
}

TEST_F(Civilians, ADeadCivilianStopsForGood) {
    const Civilian c = Make({0, 0, 0}, {8, 0, 0});
    w.Step(2);
    c.movement->SetAgentDestination();
    w.StepSeconds(0.5f);
    pointstest::Kill(*c.go->GetComponent<CharacterHealth>());
    EXPECT_TRUE(G().CivilianKilled);
    EXPECT_EQ(w.log.Count("Civilian killed."), 1);
    // The death itself is recorded inside the blow, but the movement gets one frame to react and
    // send OnStopMoving. The resting position is taken only after that frame.
    w.Step(1);
    const glm::vec3 fallen = c.position();
    EXPECT_EQ(c.messages->Count("OnStopMoving"), 1);
    c.movement->SetAgentDestination();  // released again: it stays down
    w.StepSeconds(2.0f);
    EXPECT_EQ(c.position(), fallen);
    EXPECT_EQ(c.movement->_mode, Mode::none);
}

TEST_F(Civilians, ACivilianWithoutADestinationIsToldOnceAndStaysWhenReleased) {
    const Civilian c = Make({2, 0, 5}, {}, false, "Lost");
    w.Step(2);
    // The report comes from the start, before any release. The final count of 1 also shows that
    // releasing the civilian does not repeat it.
    EXPECT_EQ(w.log.Count("The civilian \"Lost\" has no destination (targetToMove): released, it "
                          "stays where it stands."),
              1);
    c.movement->SetAgentDestination();
    w.StepSeconds(1.0f);
    EXPECT_EQ(c.position(), glm::vec3(2, 0, 5));
    EXPECT_EQ(c.movement->_mode, Mode::none);
    Make({0, 0, 0}, {8, 0, 0}, true, "Placed");
    w.Step(2);
    // Searches for the part of the message without a name, so a report about "Placed" would be
    // counted too. The one line expected is the earlier one about "Lost".
    int told = 0;
    for (const auto& line : w.log.Lines())
        told += line.text.find("has no destination") != std::string::npos;
    EXPECT_EQ(told, 1) << "a civilian with a destination says nothing";
}

}  // namespace

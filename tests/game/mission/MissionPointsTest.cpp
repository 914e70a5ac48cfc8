// Firing points and kill accounting: the sequencer moving from point to point
// as groups empty, the last point's counter, and the death rules by role.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Animator.h"
#include "game/core/GameConstantsLocal.h"
#include "game/mission/GamePlay.h"
#include "game/mission/LevelManager.h"
#include "game/mission/PointsTestScene.h"
#include "game/mission/TargetObjective.h"
#include "game/player/CharacterHealth.h"
#include "game/player/DoorLock.h"
#include "kits/third_person/CharacterMotor.h"
#include "kits/third_person/Hit.h"
#include "support/TestWorld.h"

namespace {

using pointstest::Role;

// Counts the physics steps that have run.
class FixedStepCounter : public engine::Behaviour {
public:
    // Read between frames by a test: it stays 0 through frames that run no physics step and grows
    // by more than 1 in a frame that runs several.
    int steps = 0;
    void FixedUpdate() override { ++steps; }
};

// Fixture for the sequencer tests: set-up readies the shared state and a floor, Build adds the
// mission and the player, and the tests then kill members and step time. The floor is laid in
// SetUp, so it is there before Build places the player at the origin.
class MissionPoints : public ::testing::Test {
protected:
    // Used both for LevelNo and for BuildMission, so the mission that gets built is the one the
    // shared state calls current. The two must stay equal.
    static constexpr int kMission = 2;

    void SetUp() override {
        G().LevelNo = kMission;
        G().ResetMissionState();
        pointstest::Floor(w, {10, 0, 0}, {60, 40});
    }

    // The mission with the player standing on its first point.
    void Build(const std::vector<std::vector<Role>>& groups) {
        // The objective and the player refer to each other, so the order is fixed: the mission
        // comes first because MakePlayer takes its objective, and the objective gets the player's
        // movement once that exists. Both links are in place before the first frame runs.
        m = pointstest::BuildMission(w, kMission, groups);
        player = pointstest::MakePlayer(w, {0, 0, 0}, m.objective);
        m.objective->playerAutoMovement = player.movement;
        w.Step(3);  // start-up: first group on, the player's first plan made
    }

    // Steps whole frames until `seconds` of game time have passed since `since`.
    void StepUntil(double since, double seconds) {
        while (w.time().time < since + seconds) w.Step(1);
    }

    // Members are built in this order and destroyed in reverse. The world has to come first
    // because w binds to it, and m and player, which refer to things in it, are gone before it is.
    test::TestWorld t;
    GameConstantsLocal& G() { return GameConstantsLocal::Of(t.world); }
    engine::World& w = t.world;
    pointstest::MissionScene m;
    pointstest::PlayerRig player;
};

// Three points with one enemy each, looked at right after start-up. The counter is still 0 because
// the first of three points is not the last one.
TEST_F(MissionPoints, StartActivatesTheFirstPointOfTheCurrentMissionOnly) {
    Build({{Role::Enemy}, {Role::Enemy}, {Role::Enemy}});
    EXPECT_EQ(m.objective->count, 0);
    EXPECT_EQ(m.objective->target.get(), m.Point(0));
    EXPECT_EQ(m.levels->targetsContainer.get(), m.groups);
    EXPECT_TRUE(m.Group(0)->gameObject().activeSelf());
    EXPECT_FALSE(m.Group(1)->gameObject().activeSelf());
    EXPECT_TRUE(m.Cover(0).activeSelf());
    EXPECT_FALSE(m.Cover(1).activeSelf());
    EXPECT_EQ(G().enemiesToBeKilledLastPoint, 0);
}

// Follows one group of two through both deaths. The sequencer waits for the group to lose its
// children, not for the kill count, so everything here hangs on when a body leaves its group.
TEST_F(MissionPoints, PlayerMovesOnTwoSecondsAfterTheLastKillOfAPointNotAtTheDeath) {
    Build({{Role::Enemy, Role::Enemy}, {Role::Enemy}, {Role::Enemy}});
    pointstest::Kill(m.Member(0, 0));
    // Longer than the 2 s a body stays in its group, so the first one is gone, yet the living
    // second member holds the sequencer at point 0.
    w.StepSeconds(2.5f);  // the first body has left the group; one member is left
    EXPECT_EQ(m.Group(0)->childCount(), 1);
    EXPECT_EQ(m.objective->count, 0);

    // Taken before the kill so that the body can still be asked about after it is destroyed: the
    // reference then tests false, where a plain pointer would dangle.
    engine::Ref<engine::GameObject> last(&m.Member(0, 1).gameObject());
    pointstest::Kill(m.Member(0, 1));
    // Read straight after the kill with no frame in between, so the intervals below count from the
    // death itself.
    const double killedAt = w.time().time;
    EXPECT_EQ(G().enemiesKilledCount, 2);

    // The checks at 1.9 s and 2.1 s bracket the 2 s delay. StepUntil ends on a whole frame and may
    // overshoot by less than one, so a frame has to be shorter than the 0.1 s margin for the first
    // check to fall before the delay is up.
    StepUntil(killedAt, 1.9);
    EXPECT_EQ(m.objective->count, 0) << "still at the first point while the body lies there";
    EXPECT_EQ(m.objective->target.get(), m.Point(0));
    EXPECT_EQ(player.movement->_mode, PlayerAutoMovement::Mode::none);

    StepUntil(killedAt, 2.1);
    EXPECT_EQ(m.objective->count, 1);
    EXPECT_EQ(m.objective->target.get(), m.Point(1));
    // Moving on does more than raise the index: the player changes from standing still to walking,
    // with the new point as the position to reach.
    EXPECT_EQ(player.movement->_mode, PlayerAutoMovement::Mode::toPosition);
    EXPECT_EQ(player.movement->_positionToCheckIfReachable, m.Point(1)->position());
    EXPECT_TRUE(m.Group(0)->gameObject().activeSelf()) << "a group stays on after its point";
    EXPECT_TRUE(m.Group(1)->gameObject().activeSelf());
    EXPECT_FALSE(m.Group(2)->gameObject().activeSelf());
    // Covers are exclusive to their point, unlike groups: cover 0 goes off as cover 1 comes on,
    // while group 0 stays on.
    EXPECT_FALSE(m.Cover(0).activeSelf());
    EXPECT_TRUE(m.Cover(1).activeSelf());
    EXPECT_FALSE(m.Cover(2).activeSelf());

    // Detached at 2 s, destroyed 2 s after that.
    ASSERT_TRUE(last);
    EXPECT_EQ(last->transform().parent(), nullptr);
    // The same bracket around 4 s, which is 2 s in the group plus 2 s detached: the body still
    // exists at 3.9 s and is gone at 4.1 s.
    StepUntil(killedAt, 3.9);
    EXPECT_TRUE(last);
    StepUntil(killedAt, 4.1);
    EXPECT_FALSE(last);
}

// With one point the sequencer starts on its last point and never moves on to one. The counter is
// filled by that move, so it stays 0 before the kill and after the level is cleared.
TEST_F(MissionPoints, LevelClearedTwoSecondsAfterTheFinalKillAndASinglePointNeverFillsTheCounter) {
    Build({{Role::Enemy}});
    EXPECT_EQ(G().enemiesToBeKilledLastPoint, 0);
    pointstest::Kill(m.Member(0, 0));
    const double killedAt = w.time().time;

    StepUntil(killedAt, 1.9);
    EXPECT_FALSE(G().LevelCleared);
    StepUntil(killedAt, 2.1);
    EXPECT_TRUE(G().LevelCleared);
    // The count matters as much as the flag: the group stays empty from here on, so a sequencer
    // that kept checking would log the line again on later frames.
    EXPECT_EQ(t.world.log.Count("Level Cleared."), 1);
    EXPECT_EQ(G().enemiesToBeKilledLastPoint, 0);

    w.StepSeconds(1.0f);
    EXPECT_TRUE(G().LevelCleared) << "stays set for the rest of the mission";
    EXPECT_EQ(t.world.log.Count("Level Cleared."), 1) << "the sequencer is done";
}

// Build is not used here because it steps three frames, and a physics step might already have run
// in them. The scene is put together by hand so that the state before the first physics step can
// be seen.
TEST_F(MissionPoints, AGroupEmptyFromTheStartIsSkippedOnTheNextPhysicsStep) {
    auto& counter = w.CreateGameObject("Steps").AddComponent<FixedStepCounter>();
    m = pointstest::BuildMission(w, kMission, {{}, {Role::Enemy}});
    player = pointstest::MakePlayer(w, {0, 0, 0}, m.objective);
    m.objective->playerAutoMovement = player.movement;

    // Steps frame by frame up to the first one that runs a physics step. The limit of 10 frames
    // keeps the loop from running forever if none comes.
    for (int frame = 0; frame < 10 && counter.steps == 0; ++frame) {
        w.Step(1);
        if (counter.steps == 0) {
            EXPECT_EQ(m.objective->count, 0) << "no physics step yet";
        }
    }
    // Fails if no physics step came within the limit, and also if one frame ran several, since the
    // skip could then not be pinned to the first step.
    ASSERT_EQ(counter.steps, 1);
    EXPECT_EQ(m.objective->count, 1);
    EXPECT_TRUE(m.Group(1)->gameObject().activeSelf());

    w.StepSeconds(1.0f);
    EXPECT_EQ(m.objective->count, 1) << "the second group still has its enemy";
    EXPECT_FALSE(G().LevelCleared);
}

// The last group has six members, but the counter starts at 3, for its enemies. Each enemy's death
// lowers it 1.5 s later, and it stops at 1: 3, 2, 1, 1.
TEST_F(MissionPoints, LastPointCounterGoesThreeTwoOneAndStaysOne) {
    // Civilians and prison doors in the last group are not counted.
    Build(
        {{Role::Enemy}, {Role::Enemy, Role::Enemy, Role::Enemy, Role::Civilian, Role::PrisonDoor}});
    pointstest::Kill(m.Member(0, 0));
    EXPECT_EQ(G().enemiesToBeKilledLastPoint, 0) << "0 until the last point begins";
    // A little over the 2 s the body needs to leave the group, so the last point has begun and its
    // counter is filled.
    w.StepSeconds(2.2f);
    ASSERT_EQ(m.objective->count, 1);
    EXPECT_EQ(G().enemiesToBeKilledLastPoint, 3);

    // Values once each kill has been counted. The third stays at 1 because the counter does not go
    // below that.
    const int expectedAfter[] = {2, 1, 1};
    for (int k = 0; k < 3; ++k) {
        pointstest::Kill(m.Member(1, k));
        const double killedAt = w.time().time;
        StepUntil(killedAt, 1.4);
        // Just before 1.5 s the value is still the one the previous kill left: 3 for k = 0,
        // expectedAfter[0] = 2 for k = 1, expectedAfter[1] = 1 for k = 2.
        EXPECT_EQ(G().enemiesToBeKilledLastPoint, k == 0 ? 3 : expectedAfter[k - 1])
            << "kill " << k << ": not before 1.5 s";
        StepUntil(killedAt, 1.6);
        EXPECT_EQ(G().enemiesToBeKilledLastPoint, expectedAfter[k]) << "kill " << k;
    }
    // Time enough for a late or repeated count to show. The four kills are the one at the first
    // point and the three here.
    w.StepSeconds(3.0f);
    EXPECT_EQ(G().enemiesToBeKilledLastPoint, 1);
    EXPECT_EQ(G().enemiesKilledCount, 4);
}

TEST_F(MissionPoints, OnlyTheLastPointsGroupIsCountedNotTheGroupsOnTheWay) {
    // Groups of 2, 4 and 3: only the last one's 3 may be counted.
    Build({{Role::Enemy, Role::Enemy},
           {Role::Enemy, Role::Enemy, Role::Enemy, Role::Enemy},
           {Role::Enemy, Role::Enemy, Role::Enemy}});
    // Indexed by point. The loop runs over points 0 and 1 and also reads entry point + 1, so the
    // list needs an entry for the last point too.
    const int expectedAtPoint[] = {0, 0, 3};
    for (int point = 0; point < 2; ++point) {
        ASSERT_EQ(m.objective->count, point);
        EXPECT_EQ(G().enemiesToBeKilledLastPoint, expectedAtPoint[point]) << "point " << point;
        const int members = static_cast<int>(m.members[static_cast<size_t>(point)].size());
        // Killing the whole group within one frame makes all its bodies leave together, so a
        // single wait of 2.2 s is enough whatever the group's size.
        for (int k = 0; k < members; ++k) pointstest::Kill(m.Member(point, k));
        w.StepSeconds(2.2f);  // the bodies leave the group; the next point begins
        ASSERT_EQ(m.objective->count, point + 1);
        EXPECT_EQ(G().enemiesToBeKilledLastPoint, expectedAtPoint[point + 1])
            << "point " << point + 1 << " begun";
    }
    // 2 + 4 kills on the way; the last group of 3 is left alive.
    EXPECT_EQ(G().enemiesKilledCount, 6);
}

TEST_F(MissionPoints, AnAllyInTheLastGroupIsCountedAndItsDeathLosesWithoutAKill) {
    Build({{Role::Enemy}, {Role::Enemy, Role::Ally}});
    pointstest::Kill(m.Member(0, 0));
    w.StepSeconds(2.2f);
    ASSERT_EQ(m.objective->count, 1);
    // One enemy and one ally make 2, where civilians and prison doors would have added nothing.
    EXPECT_EQ(G().enemiesToBeKilledLastPoint, 2) << "allies count too";

    pointstest::Kill(m.Member(1, 1));
    EXPECT_TRUE(G().AllyKilled);
    EXPECT_TRUE(t.world.log.Contains("Ally killed."));
    // Still the one enemy from the first point: an ally's death sets its own flag and leaves the
    // kill count alone.
    EXPECT_EQ(G().enemiesKilledCount, 1);
    w.StepSeconds(3.0f);
    // The two children are the living enemy and the dead ally. After 3 s an enemy's body would
    // have left the group.
    EXPECT_EQ(m.Group(1)->childCount(), 2) << "an ally's body stays where it fell";
    EXPECT_EQ(G().enemiesToBeKilledLastPoint, 2) << "only enemy deaths count down";
}

// The headshot call is seen from outside, through its log line and the player's health. Three
// enemies take one case each: a head hit that does not kill, a body hit that kills, and a head hit
// that kills.
TEST_F(MissionPoints, AHeadHitKillCallsHeadshotAnimOnceAndANonLethalHeadHitDoesNot) {
    Build({{Role::Enemy, Role::Enemy, Role::Enemy}});
    // The real mission controller: its headshot bonus raises the player's
    // health by healthReward, once per HeadshotAnim.
    engine::GameObject& controller = pointstest::Dormant(w, "GamePlay");
    GamePlay& gp = controller.AddComponent<GamePlay>();
    gp.playerCharacter = player.controller;
    // Switched on only now, so that playerCharacter is already set when the controller's start-up
    // runs.
    controller.SetActive(true);
    w.Step(1);  // mission start: briefing
    gp.OnClickObjectivePanelOk();
    w.Step(1);
    // A reward of 0 would let the health comparisons below pass without proving anything.
    ASSERT_GT(gp.healthReward, 0.0f);
    // Set low to leave room for the bonus below the maximum. No frame is stepped after this, so
    // nothing but the hits can change the value.
    player.health->Health = 10.0f;

    kit::Hit grazing;
    grazing.Damage = 1.0f;
    grazing.IsHead = true;
    m.Member(0, 0).OnTakenHit(grazing);
    EXPECT_GT(m.Member(0, 0).Health, 0.0f);
    EXPECT_EQ(w.log.Count("This is your Headshot."), 0);
    EXPECT_FLOAT_EQ(player.health->Health, 10.0f);

    kit::Hit body;
    body.Damage = 1000.0f;
    m.Member(0, 1).OnTakenHit(body);
    EXPECT_EQ(w.log.Count("Update Kill Count."), 1);
    EXPECT_EQ(w.log.Count("This is your Headshot."), 0);
    EXPECT_FLOAT_EQ(player.health->Health, 10.0f);

    // A copy of the lethal body hit with only IsHead changed, so the damage is the same and the
    // bonus can come from nothing but the head.
    kit::Hit head = body;
    head.IsHead = true;
    m.Member(0, 2).OnTakenHit(head);
    EXPECT_EQ(w.log.Count("This is your Headshot."), 1);
    EXPECT_FLOAT_EQ(player.health->Health, 10.0f + gp.healthReward);
    m.Member(0, 2).OnTakenHit(head);  // already dead: nothing more
    EXPECT_EQ(w.log.Count("This is your Headshot."), 1);
    EXPECT_FLOAT_EQ(player.health->Health, 10.0f + gp.healthReward);
    // The body kill and the head kill. Neither the grazing hit nor the second hit on the dead
    // enemy counts.
    EXPECT_EQ(G().enemiesKilledCount, 2);
}

TEST_F(MissionPoints, HitsOnThePlayerWithAnAttackerPointTheDamageIndicator) {
    Build({{Role::Enemy}});
    engine::GameObject& controller = pointstest::Dormant(w, "GamePlay");
    GamePlay& gp = controller.AddComponent<GamePlay>();
    gp.playerCharacter = player.controller;
    controller.SetActive(true);
    w.Step(1);
    // Read after the first frame, so that the loss of 5 is measured from the health the player
    // really has once start-up is over.
    const float before = player.health->Health;

    // No attacker is set. The damage still lands, but the controller has nobody to point at, so
    // its enemy stays empty.
    kit::Hit anonymous;
    anonymous.Damage = 5.0f;
    player.health->OnTakenHit(anonymous);
    EXPECT_FLOAT_EQ(player.health->Health, before - 5.0f);
    EXPECT_FALSE(gp.enemy);

    kit::Hit aimed = anonymous;
    aimed.Attacker = &m.Member(0, 0).gameObject();
    player.health->OnTakenHit(aimed);
    EXPECT_EQ(gp.enemy.get(), &m.Member(0, 0).transform());
    // Compared before another frame runs, so this is the value the hit itself sets.
    EXPECT_FLOAT_EQ(gp.indicatorAlpha, gp.indicatorVisibleTime);

    // Hits on anyone else report nothing.
    gp.enemy = nullptr;
    kit::Hit onEnemy = aimed;
    // An attacker is named here too, so what differs from the reported hit is who gets hit.
    onEnemy.Attacker = player.go;
    m.Member(0, 0).OnTakenHit(onEnemy);
    EXPECT_FALSE(gp.enemy);
}

// ------------------------------------------------------------ death rules

struct DeathCase {
    // Becomes the end of the test's name through the generator below, so it must be unique and
    // made of letters, digits or underscores.
    const char* name;
    Role role;
    // Written over the character's IsPlayer after it is made. The player's row uses Role::Enemy
    // with this set, which shows that the flag wins over the enemy rule.
    bool isPlayer;
    const char* logLine;  // nullptr: nothing logged
    int kills;
    bool playerKilled, allyKilled, civilianKilled, civilianReleased;
    bool dies;  // motor told to die, gravity off
};

class DeathRules : public ::testing::TestWithParam<DeathCase> {
protected:
    void SetUp() override { G().ResetMissionState(); }
    test::TestWorld t;
    GameConstantsLocal& G() { return GameConstantsLocal::Of(t.world); }
};

// Runs once per row: makes a character of the role, brings its health to 0, and compares every
// flag, the log, gravity and the motor with the row. A second kill then has to change nothing.
TEST_P(DeathRules, ZeroHealthActsByRole) {
    const DeathCase& c = GetParam();
    engine::World& w = t.world;
    CharacterHealth& h = pointstest::MakeCharacter(w, nullptr, c.role);
    h.IsPlayer = c.isPlayer;
    // Gives the character a body of its own so that gravity being switched off can serve as a
    // visible sign of dying.
    auto& body = h.gameObject().AddComponent<engine::Rigidbody>();
    w.Step(1);

    pointstest::Kill(h);
    EXPECT_EQ(h.Health, 0.0f);
    EXPECT_EQ(G().enemiesKilledCount, c.kills);
    EXPECT_EQ(G().PlayerKilled, c.playerKilled);
    EXPECT_EQ(G().AllyKilled, c.allyKilled);
    EXPECT_EQ(G().CivilianKilled, c.civilianKilled);
    EXPECT_EQ(G().CivilianReleased, c.civilianReleased);
    EXPECT_FALSE(G().LevelCleared);
    // All five lines are counted, not just the expected one, so a role that also logs another
    // role's line fails. With a null logLine the comparison is skipped and each count must be 0.
    for (const char* line : {"Player killed.", "Update Kill Count.", "Civilian killed.",
                             "Ally killed.", "Open Prison Door."})
        EXPECT_EQ(w.log.Count(line), c.logLine && std::string(line) == c.logLine ? 1 : 0) << line;
    EXPECT_EQ(body.useGravity, !c.dies);
    // Characters without a motor have nothing to check here, so the lookup guards the block.
    if (auto* motor = h.GetComponent<kit::CharacterMotor>()) {
        // A door is not killed, but its lock's motor no longer counts as alive.
        EXPECT_EQ(motor->IsAlive, !c.dies && c.role != Role::PrisonDoor);
    }

    // At 0 nothing is dealt again: no second kill, flag or line.
    pointstest::Kill(h);
    w.Step(1);
    EXPECT_EQ(G().enemiesKilledCount, c.kills);
    // Rows that log nothing have a null line, which must not be looked up.
    if (c.logLine) {
        EXPECT_EQ(w.log.Count(c.logLine), 1);
    }
}

// A flag left false is checked as strictly as one set to true. The motorless enemy is the row
// where health reaches 0 and nothing else happens: no line, no kill, and gravity stays on.
INSTANTIATE_TEST_SUITE_P(
    Roles, DeathRules,
    ::testing::Values(DeathCase{"Enemy", Role::Enemy, false, "Update Kill Count.", 1, false, false,
                                false, false, true},
                      DeathCase{"Player", Role::Enemy, true, "Player killed.", 0, true, false,
                                false, false, true},
                      DeathCase{"Ally", Role::Ally, false, "Ally killed.", 0, false, true, false,
                                false, true},
                      DeathCase{"Civilian", Role::Civilian, false, "Civilian killed.", 0, false,
                                false, true, false, true},
                      DeathCase{"EnemyWithoutMotor", Role::EnemyWithoutMotor, false, nullptr, 0,
                                false, false, false, false, false},
                      DeathCase{"PrisonDoor", Role::PrisonDoor, false, "Open Prison Door.", 0,
                                false, false, false, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A prison door counts while the lock's motor counts as alive; its 0 health
// marks that motor not alive, so it opens once.
struct DoorCase {
    const char* name;
    // motorAlive has no effect when motor is false, as there is then no motor to set it on.
    bool lock, motor, motorAlive;
    // True in just one row, the one with a lock and a motor that is alive; the others each lack
    // one of these.
    bool opens;
};

class PrisonDoorRule : public ::testing::TestWithParam<DoorCase> {
protected:
    test::TestWorld t;
    GameConstantsLocal& G() { return GameConstantsLocal::Of(t.world); }
};

// Builds a door from the parts the row asks for, shoots it to 0 health, then revives it and shoots
// it again to show that it opens at most once.
TEST_P(PrisonDoorRule, OpensOnlyWhileTheLocksMotorIsAlive) {
    const DoorCase& c = GetParam();
    engine::World& w = t.world;
    engine::GameObject& go = pointstest::Dormant(w, "Door");
    go.layer = 13;
    // Null when the row has no lock, which is also what the health's own lookup must then hold.
    auto* lock = c.lock ? &go.AddComponent<DoorLock>() : nullptr;
    auto* motor = c.motor ? &go.AddComponent<kit::CharacterMotor>() : nullptr;
    if (motor) motor->IsAlive = c.motorAlive;
    auto& box = go.AddComponent<engine::BoxCollider>();
    auto& health = go.AddComponent<CharacterHealth>();
    health.IsPrisonDoor = true;
    go.SetActive(true);
    // Checked before any frame runs: the lock is found when the object is switched on, so it has
    // to be added before that.
    EXPECT_EQ(health._doorLock.get(), lock);
    w.Step(1);

    pointstest::Kill(health);
    EXPECT_EQ(G().CivilianReleased, c.opens);
    EXPECT_EQ(w.log.Count("Open Prison Door."), c.opens ? 1 : 0);
    // The collider goes off only with a real opening; a door that stayed shut can still be hit.
    EXPECT_EQ(box.enabled(), !c.opens) << "a released lock can no longer be hit";
    EXPECT_FALSE(G().CivilianKilled);
    EXPECT_EQ(G().enemiesKilledCount, 0);
    if (motor) {
        EXPECT_FALSE(motor->IsAlive && c.opens) << "opening marks the lock's motor not alive";
    }

    // Brought back and shot off again: a released lock opens nothing more.
    G().CivilianReleased = false;
    // Needed because a character at 0 health takes no further damage. The flag is cleared by hand
    // beforehand, so a second opening would set it again and be seen.
    health.Resurrect();
    pointstest::Kill(health);
    EXPECT_FALSE(G().CivilianReleased);
    EXPECT_EQ(w.log.Count("Open Prison Door."), c.opens ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Doors, PrisonDoorRule,
                         ::testing::Values(DoorCase{"LockAndLivingMotor", true, true, true, true},
                                           DoorCase{"LockAndDeadMotor", true, true, false, false},
                                           DoorCase{"LockWithoutMotor", true, false, false, false},
                                           DoorCase{"MotorWithoutLock", false, true, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Checks the message for a wrongly built door. Each case has a world of its own, so its log holds
// no lines from the case before.
TEST(PrisonDoor, ADoorWithoutALockOrAMotorIsToldInOneLineNamingIt) {
    struct Case {
        bool lock, motor;
        const char* line;  // nullptr: nothing to tell
    };
    const Case cases[] = {
        {false, true,
         "The prison door \"Jail\" has no door lock (DoorLock); shooting it opens nothing."},
        {true, false,
         "The prison door \"Jail\" has no motor to count the lock as on; shooting it opens "
         "nothing."},
        {true, true, nullptr},
    };
    for (const Case& c : cases) {
        test::TestWorld t;
        engine::GameObject& go = pointstest::Dormant(t.world, "Jail");
        if (c.lock) go.AddComponent<DoorLock>().prisonDoor = &go.AddComponent<engine::Animator>();
        if (c.motor) go.AddComponent<kit::CharacterMotor>();
        go.AddComponent<CharacterHealth>().IsPrisonDoor = true;
        go.SetActive(true);
        t.world.Step(1);
        // Counts every line that mentions the door, whatever it says. Together with the exact
        // match below, this shows that the expected line is there and that no second one names the
        // door.
        int told = 0;
        for (const auto& line : t.world.log.Lines())
            told += line.text.find("Jail") != std::string::npos;
        EXPECT_EQ(told, c.line ? 1 : 0) << c.lock << c.motor;
        if (c.line) {
            EXPECT_EQ(t.world.log.Count(c.line), 1);
        }
    }
}

// Each row works out health - multiplier x amount, held between 0 and the maximum: 100 - 2 x 30 =
// 40, 60 + 80 = 140 becomes 100, and 20 - 50 = -30 becomes 0.
TEST(Damage, IsScaledClampedAndOnlyTakenWhileTakingDamage) {
    test::TestWorld t;
    struct Case {
        float health, multiplier, amount;
        bool takingDamage;
        float expected;
    };
    const Case cases[] = {
        {100, 1, 30, true, 70},    // plain
        {100, 2, 30, true, 40},    // the multiplier scales the amount
        {100, 1, 30, false, 100},  // switched off: no change
        {60, 1, -80, true, 100},   // a negative amount heals up to the maximum only
        {20, 1, 50, true, 0},      // never below 0
    };
    for (const Case& c : cases) {
        // A fresh character per row, without a motor, so that reaching 0 sets off no death and the
        // row tests the arithmetic alone.
        CharacterHealth& h = pointstest::MakeCharacter(t.world, nullptr, Role::EnemyWithoutMotor);
        h.Health = c.health;
        h.DamageMultiplier = c.multiplier;
        h.IsTakingDamage = c.takingDamage;
        h.Deal(c.amount);
        EXPECT_FLOAT_EQ(h.Health, c.expected)
            << c.health << " - " << c.multiplier << " x " << c.amount;
    }
}

TEST(Regeneration, RefillsPerSecondUpToTheMaximumAndStopsAtDeath) {
    test::TestWorld t;
    engine::World& w = t.world;
    CharacterHealth& h = pointstest::MakeCharacter(w, nullptr, Role::Ally);
    h.Regeneration = 10.0f;
    h.Health = 50.0f;
    w.StepSeconds(1.0f);
    // 50 + 10 per second for one second. The tolerance allows for time advancing in whole frames,
    // which need not add up to exactly 1 s.
    EXPECT_NEAR(h.Health, 60.0f, 0.5f);

    // The assignment itself is not clamped; the next frame's regeneration brings the value back
    // down to the maximum.
    h.Health = h.MaxHealth + 40.0f;  // a headshot bonus that overshoots
    w.Step(1);
    EXPECT_FLOAT_EQ(h.Health, h.MaxHealth);

    pointstest::Kill(h);
    w.StepSeconds(1.0f);
    EXPECT_EQ(h.Health, 0.0f) << "the dead do not regenerate";

    // Without a motor the character never dies, so it does regenerate.
    CharacterHealth& statue = pointstest::MakeCharacter(w, nullptr, Role::EnemyWithoutMotor);
    statue.Regeneration = 10.0f;
    pointstest::Kill(statue);
    w.StepSeconds(1.0f);
    // One second at 10 per second gives about 10. The loose bound tells a refill from none without
    // depending on the frame length.
    EXPECT_GT(statue.Health, 5.0f);
}

}  // namespace

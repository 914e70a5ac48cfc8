// The prison door: its lock shot off hides it, runs the door's animation and
// sends the prisoners off a second later; from content, with the lock's
// health, motor and collider as the mission scene gives them.

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/render/Animator.h"
#include "engine/render/Renderer.h"
#include "game/core/GameConstantsLocal.h"
#include "game/mission/PointsTestScene.h"
#include "game/player/CharacterHealth.h"
#include "game/player/CivilianMovement.h"
#include "game/player/DoorLock.h"
#include "kits/third_person/CharacterMotor.h"
#include "support/TestWorld.h"

namespace {

using Mode = CivilianMovement::Mode;

// A 20 x 20 m floor, a cell with a lock, and `prisoners` civilians inside
// whose destinations stand 8 m out.
struct Prison {
    // All of these point at components living on world objects; the struct owns none of them, so a
    // pointer is good only while its object exists.
    DoorLock* lock = nullptr;
    CharacterHealth* health = nullptr;
    engine::Renderer* mesh = nullptr;
    engine::BoxCollider* box = nullptr;
    // Stays null when the prison is built without a door, and that null is then handed on as the
    // lock's prisonDoor.
    engine::Animator* door = nullptr;
    std::vector<CivilianMovement*> civilians;
};

// Builds the door, then the prisoners, then the lock, because the lock needs the other two to
// point at. Every object is made dormant, given its components and fields, and only then
// activated, so no component wakes up half configured.
Prison BuildPrison(engine::World& w, int prisoners, bool withDoor = true) {
    pointstest::Floor(w, {0, 0, 0}, {20, 20});
    Prison p;
    engine::GameObject& doorObject = pointstest::Dormant(w, "Door");
    if (withDoor) {
        p.door = &doorObject.AddComponent<engine::Animator>();
        // The animator starts switched off, as in the mission scene; finding it enabled later is
        // the proof that the lock opened the door.
        p.door->SetEnabled(false);
    }
    doorObject.SetActive(true);
    for (int i = 0; i < prisoners; ++i) {
        const std::string name = "Prisoner" + std::to_string(i);
        // Prisoner i stands at x = i and his goal has the same x with z = 8, so two prisoners walk
        // side by side from (0, 0, 0) and (1, 0, 0) without crossing.
        engine::GameObject& go =
            pointstest::Dormant(w, name, nullptr, {static_cast<float>(i), 0.0f, 0.0f});
        go.AddComponent<kit::CharacterMotor>();
        go.AddComponent<CharacterHealth>().IsCivilian = true;
        auto& movement = go.AddComponent<CivilianMovement>();
        engine::GameObject& goal = w.CreateGameObject(name + "Goal");
        goal.transform().SetPosition({static_cast<float>(i), 0.0f, 8.0f});
        movement.targetToMove = &goal.transform();
        go.SetActive(true);
        p.civilians.push_back(&movement);
    }
    engine::GameObject& lock = pointstest::Dormant(w, "Lock", nullptr, {0, 1, -1});
    lock.layer = 13;
    p.mesh = &lock.AddComponent<engine::Renderer>();
    p.box = &lock.AddComponent<engine::BoxCollider>();
    p.box->size = glm::vec3(0.3f);
    lock.AddComponent<kit::CharacterMotor>();
    p.lock = &lock.AddComponent<DoorLock>();
    // The lock's list keeps the building order, so entry 0 is Prisoner0. With no prisoners the
    // list stays empty, which one test relies on.
    for (CivilianMovement* c : p.civilians) p.lock->civilians.emplace_back(c);
    p.lock->prisonDoor = p.door;
    p.health = &lock.AddComponent<CharacterHealth>();
    p.health->IsPrisonDoor = true;
    // The chained assignment sets MaxHealth first and Health from it. With 20 points, a blow of 15
    // leaves 5 and a second one uses up the lock.
    p.health->Health = p.health->MaxHealth = 20.0f;
    // Has to come last: the complaint about a missing door is in the log before the first step, so
    // prisonDoor must already have its final value when the lock wakes.
    lock.SetActive(true);
    return p;
}

// Gives each test its own world with reset mission flags and a record of the trace lines; the test
// then builds the prison it needs.
class DoorLockRelease : public ::testing::Test {
protected:
    void SetUp() override {
        // The tests read CivilianReleased, CivilianKilled and LevelCleared from this state, so it
        // is cleared before anything is built.
        G().ResetMissionState();
        // Each line arrives as a string_view and is copied into a string, because the text behind
        // a view need not outlive the call.
        w.trace = [this](std::string_view line) { trace.emplace_back(line); };
    }
    // Counts lines equal to the whole text, not lines containing it, so "2 released" and "1
    // released" can never be mixed up.
    int Traced(const std::string& line) const {
        return static_cast<int>(std::count(trace.begin(), trace.end(), line));
    }

    // Must stay declared before w, which is a reference into it and is bound in declaration order.
    test::TestWorld t;
    GameConstantsLocal& G() { return GameConstantsLocal::Of(t.world); }
    engine::World& w = t.world;
    std::vector<std::string> trace;
};

// Follows one lock from hit to empty cell. The waits of 0.95 s and 0.1 s bracket the one-second
// delay: the prisoners are still held at 0.95 s and running at 1.05 s.
TEST_F(DoorLockRelease, TheShotOffLockOpensTheDoorAndThePrisonersRunASecondLater) {
    Prison p = BuildPrison(w, 2);
    w.Step(2);
    p.health->Deal(15.0f);
    EXPECT_FALSE(G().CivilianReleased) << "the lock holds until its health is used up";
    EXPECT_TRUE(p.mesh->enabled());

    p.health->Deal(15.0f);
    // No step lies between the blow and these checks, so the flag, the log line, the mesh, the
    // collider and the animator must all change inside the Deal call itself.
    EXPECT_TRUE(G().CivilianReleased);
    EXPECT_EQ(w.log.Count("Open Prison Door."), 1);
    EXPECT_FALSE(p.mesh->enabled()) << "the lock disappears";
    EXPECT_FALSE(p.box->enabled()) << "and can no longer be hit";
    EXPECT_TRUE(p.door->enabled()) << "the door's animation runs";
    EXPECT_EQ(Traced("door: Lock opened"), 1);

    w.StepSeconds(0.95f);
    for (CivilianMovement* c : p.civilians) {
        EXPECT_EQ(c->_mode, Mode::none) << "still held";
        // A path length of 0 shows that the prisoners have not even asked for a route yet, rather
        // than merely not having moved.
        EXPECT_EQ(c->_pathLength, 0);
    }
    EXPECT_EQ(Traced("civilians: 2 released by Lock"), 0);
    w.StepSeconds(0.1f);
    for (CivilianMovement* c : p.civilians) EXPECT_EQ(c->_mode, Mode::toPosition);
    EXPECT_EQ(Traced("civilians: 2 released by Lock"), 1);

    w.StepSeconds(8.0f);
    for (CivilianMovement* c : p.civilians) {
        // An exact comparison: the civilian has to be set onto his target at the end, as stopping
        // a few centimetres short would fail.
        EXPECT_EQ(c->transform().position(), c->targetToMove->position()) << "out and placed";
    }
    // The lock carries the same health component as a civilian, so its end must count neither as a
    // civilian killed nor as the level won.
    EXPECT_FALSE(G().CivilianKilled);
    EXPECT_FALSE(G().LevelCleared);
}

// An empty list must not cut the release short: the door and the flag come at once, and the
// delayed release still runs and reports a count of 0.
TEST_F(DoorLockRelease, ALockWithoutCiviliansStillOpensTheDoor) {
    Prison p = BuildPrison(w, 0);
    w.Step(2);
    pointstest::Kill(*p.health);
    EXPECT_TRUE(p.door->enabled());
    EXPECT_TRUE(G().CivilianReleased);
    w.StepSeconds(1.1f);
    EXPECT_EQ(Traced("civilians: 0 released by Lock"), 1);
}

TEST_F(DoorLockRelease, ALockWithoutADoorIsToldAndStillReleasesItsPrisoners) {
    Prison p = BuildPrison(w, 1, false);
    // Read straight after building, before any step, so the warning is given when the lock wakes
    // and not when it is shot off.
    EXPECT_EQ(w.log.Count("The door lock \"Lock\" has no door to open (prisonDoor); shot off, it "
                          "only lets its civilians run."),
              1);
    w.Step(2);
    pointstest::Kill(*p.health);
    w.StepSeconds(1.1f);
    EXPECT_EQ(p.civilians[0]->_mode, Mode::toPosition);
}

// The lock's list still has an entry for the destroyed prisoner. The release has to skip it and
// count 1, not 2.
TEST_F(DoorLockRelease, APrisonerGoneBeforeTheReleaseIsPassedOver) {
    Prison p = BuildPrison(w, 2);
    w.Step(2);
    w.Destroy(&p.civilians[0]->gameObject());
    // A frame passes so that the destruction is over and done with before the lock goes. From here
    // on p.civilians[0] dangles, and only entry 1 may be read.
    w.Step(1);
    pointstest::Kill(*p.health);
    w.StepSeconds(1.1f);
    EXPECT_EQ(p.civilians[1]->_mode, Mode::toPosition);
    EXPECT_EQ(Traced("civilians: 1 released by Lock"), 1);
}

// The mission scene's cell: the lock carries its health, motor, mesh and
// box, and names its prisoners and the door's animator.
const char* const kPrisonScene = R"({
  "name": "prison",
  "objects": [
    {"name": "Floor", "position": [0, -0.1, 0], "components": [
      {"type": "NavMeshSource", "fields": {"kind": "Walkable", "size": [20, 0.2, 20]}}]},
    {"name": "Cell", "children": [
      {"name": "Door", "id": "door", "components": [
        {"type": "Animator", "enabled": false, "fields": {"controller": "JailDoor"}}]},
      {"name": "Lock", "layer": 13, "position": [0, 1, -1], "components": [
        {"type": "Renderer", "fields": {"shape": "Box"}},
        {"type": "BoxCollider", "fields": {"size": [0.3, 0.3, 0.3]}},
        {"type": "CharacterMotor"},
        {"type": "CharacterHealth", "fields": {"IsPrisonDoor": true, "Health": 20, "MaxHealth": 20}},
        {"type": "DoorLock", "fields": {"civilians": ["#a", "#b"], "prisonDoor": "#door"}}]},
      {"name": "A", "id": "a", "layer": 13, "components": [
        {"type": "CharacterMotor"},
        {"type": "CharacterHealth", "fields": {"IsCivilian": true}},
        {"type": "CivilianMovement", "fields": {"targetToMove": "#goalA"}}]},
      {"name": "B", "id": "b", "layer": 13, "position": [1, 0, 0], "components": [
        {"type": "CharacterMotor"},
        {"type": "CharacterHealth", "fields": {"IsCivilian": true}},
        {"type": "CivilianMovement", "fields": {"targetToMove": "#goalB"}}]},
      {"name": "GoalA", "id": "goalA", "position": [-3, 0, 6]},
      {"name": "GoalB", "id": "goalB", "position": [3, 0, 6]}]}
  ]
})";

// Repeats the release with references resolved from scene text instead of set by hand, which ties
// the field names and "#id" links to the code.
TEST_F(DoorLockRelease, FromContentTheCellOpensAndEmpties) {
    // LoadScene answers with an error text, empty on success. The lines below dereference what
    // Find returns, so a failed load has to end the test here.
    ASSERT_EQ(t.LoadScene(kPrisonScene), "");
    auto* lock = t.Find("Cell/Lock")->GetComponent<DoorLock>();
    auto* door = t.Find("Cell/Door")->GetComponent<engine::Animator>();
    // Fatal on a wrong size because entry 1 is read next; that entry must be B, as the list keeps
    // the order of the ids in the scene.
    ASSERT_EQ(lock->civilians.size(), 2u);
    EXPECT_EQ(lock->civilians[1].get(), t.Find("Cell/B")->GetComponent<CivilianMovement>());
    EXPECT_EQ(lock->prisonDoor.get(), door);
    EXPECT_FALSE(door->enabled());
    w.Step(2);
    // A blow of 25 goes past the lock's 20 points, so overshooting zero must open the door just as
    // reaching it would.
    t.Find("Cell/Lock")->GetComponent<CharacterHealth>()->Deal(25.0f);
    EXPECT_TRUE(door->enabled());
    // One second is the delay, which leaves five for walking. A has the longer way, from (0, 0, 0)
    // to (-3, 0, 6), about 6.7 m, so he needs at least 1.35 m/s.
    w.StepSeconds(6.0f);
    EXPECT_EQ(t.Find("Cell/A")->transform().position(), glm::vec3(-3, 0, 6));
    EXPECT_EQ(t.Find("Cell/B")->transform().position(), glm::vec3(3, 0, 6));
}

}  // namespace

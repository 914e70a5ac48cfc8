// The firing points, kill rules and route movement as a scene file gives
// them: the content names and fields, inherited kit fields, references,
// and a refusal.

#include <string>

#include <gtest/gtest.h>

#include "engine/physics/Collider.h"
#include "game/core/GameConstantsLocal.h"
#include "game/enemies/MissionAIFire.h"
#include "game/mission/LevelManager.h"
#include "game/mission/PlayerAutoMovement.h"
#include "game/mission/TargetObjective.h"
#include "game/player/CharacterHealth.h"
#include "game/player/DoorLock.h"
#include "kits/third_person/CharacterMotor.h"
#include "support/TestWorld.h"

namespace {

// Mission 1 of a two-mission layout: two points; a soldier guards the
// first, a hostage and a prison-door lock stand at the second.
const char* const kScene = R"({
  "name": "points",
  "objects": [
    {"name": "Floor", "position": [5, -0.1, 0], "components": [
      {"type": "NavMeshSource", "fields": {"kind": "Walkable", "size": [30, 0.2, 20]}}]},
    {"name": "Covers", "id": "covers", "children": [
      {"name": "Mission1", "children": [
        {"name": "Cover0", "active": false}, {"name": "Cover1", "active": false}]},
      {"name": "Mission2", "children": [{"name": "Cover0", "active": false}]}]},
    {"name": "LevelManager", "id": "levels", "components": [{"type": "LevelManager"}],
     "children": [
      {"name": "Mission1", "children": [
        {"name": "Group0", "active": false, "children": [
          {"name": "Soldier", "layer": 13, "position": [0, 0, 8], "components": [
            {"type": "CharacterMotor"},
            {"type": "MissionAIFire", "fields": {"BurstSize": 5}},
            {"type": "CharacterHealth", "fields": {"Health": 50, "MaxHealth": 50}}]}]},
        {"name": "Group1", "active": false, "children": [
          {"name": "Hostage", "layer": 13, "position": [5, 0, 8], "components": [
            {"type": "CharacterMotor"},
            {"type": "CharacterHealth", "fields": {"IsCivilian": true}}]},
          {"name": "Lock", "position": [6, 1, 8], "components": [
            {"type": "DoorLock"},
            {"type": "CharacterMotor"},
            {"type": "BoxCollider", "fields": {"size": [0.3, 0.3, 0.3]}},
            {"type": "CharacterHealth", "fields": {"IsPrisonDoor": true, "Health": 10}}]}]}]},
      {"name": "Mission2", "children": [{"name": "Group0", "active": false}]}]},
    {"name": "TargetObjective", "id": "objective", "components": [
      {"type": "TargetObjective", "fields": {
        "coverManager": "#covers", "levelManager": "#levels", "playerAutoMovement": "#player"}}],
     "children": [
      {"name": "Mission1", "children": [
        {"name": "Point0", "position": [0, 0, 0]}, {"name": "Point1", "position": [5, 0, 0]}]},
      {"name": "Mission2", "children": [{"name": "Point0", "position": [-5, 0, 0]}]}]},
    {"name": "Player", "id": "player", "tag": "Player", "layer": 11, "components": [
      {"type": "CharacterMotor"},
      {"type": "ThirdPersonInput"},
      {"type": "ThirdPersonController"},
      {"type": "CharacterHealth", "fields": {"IsPlayer": true, "Health": 800, "MaxHealth": 800}},
      {"type": "PlayerAutoMovement", "fields": {"targetObjective": "#objective"}}]}
  ]
})";

// The scene text is loaded into a TestWorld, then the tests play it by stepping the world and
// dealing damage directly, and read results from the components and from the shared
// GameConstantsLocal. Nothing is loaded in SetUp, so a test can alter the text first.
class PointsContent : public ::testing::Test {
protected:
    // LevelNo 1 selects the Mission1 children of the three containers. It has to be set before a
    // test loads the scene, because the objective is expected to have its target as soon as
    // LoadScene returns, with no step in between.
    void SetUp() override {
        G().LevelNo = 1;
        G().ResetMissionState();
    }

    // Null means either that no object stands at the path or that the object lacks the component.
    // The path runs from a root object down through its children, separated by slashes.
    template <class T>
    T* Get(const std::string& path) {
        engine::GameObject* go = t.Find(path);
        return go ? go->GetComponent<T>() : nullptr;
    }

    test::TestWorld t;
    GameConstantsLocal& G() { return GameConstantsLocal::Of(t.world); }
};

TEST_F(PointsContent, AMissionFromContentPlaysPointByPoint) {
    // LoadScene returns its error text, so an empty string is success. The test stops here on
    // failure, since all later checks need the loaded objects.
    ASSERT_EQ(t.LoadScene(kScene), "");
    auto* soldier = Get<CharacterHealth>("LevelManager/Mission1/Group0/Soldier");
    auto* objective = Get<TargetObjective>("TargetObjective");
    auto* player = Get<PlayerAutoMovement>("Player");
    ASSERT_NE(objective, nullptr);
    ASSERT_NE(player, nullptr);
    // The objective and the player refer to each other by id, and the objective comes first in the
    // text. Its "#player" can therefore only be filled in once the later object exists.
    EXPECT_EQ(objective->playerAutoMovement.get(), player);
    EXPECT_EQ(player->targetObjective.get(), objective);
    EXPECT_EQ(objective->target.get(), &t.Find("TargetObjective/Mission1/Point0")->transform());
    EXPECT_TRUE(Get<CharacterHealth>("Player")->IsPlayer);

    // The scene stores Cover0 with active false, so the activeSelf check below holds only if the
    // mission switched it on within these three frames.
    t.world.Step(3);
    ASSERT_NE(soldier, nullptr) << "the first group is on";
    EXPECT_FLOAT_EQ(soldier->MaxHealth, 50.0f) << "the kit's fields come with the type";
    EXPECT_EQ(
        t.Find("LevelManager/Mission1/Group0/Soldier")->GetComponent<MissionAIFire>()->BurstSize,
        5);
    EXPECT_TRUE(t.Find("Covers/Mission1/Cover0")->activeSelf());

    // 60 damage against 50 health overshoots by 10 and must still count as one kill. The counter
    // is read with no step in between, so the kill has to be counted inside Deal.
    soldier->Deal(60.0f);
    EXPECT_EQ(G().enemiesKilledCount, 1);
    // Moving on to the next point takes time, unlike the kill count. After these 2.2 seconds count
    // has gone up to 1 and the target is Point1, the last point of this mission.
    t.world.StepSeconds(2.2f);
    EXPECT_EQ(objective->count, 1);
    EXPECT_EQ(objective->target.get(), &t.Find("TargetObjective/Mission1/Point1")->transform());
    // Group1 holds two objects with CharacterHealth, the hostage and the lock, yet the number of
    // enemies to kill there stays 0.
    EXPECT_EQ(G().enemiesToBeKilledLastPoint, 0) << "hostages and locks are not counted";

    auto* lock = Get<CharacterHealth>("LevelManager/Mission1/Group1/Lock");
    ASSERT_NE(lock, nullptr);
    // The lock has exactly 10 health, so this checks the boundary: 10 - 10 = 0 is enough to
    // release it. The flag, the log line and the collider are all checked without another step.
    lock->Deal(10.0f);
    EXPECT_TRUE(G().CivilianReleased);
    EXPECT_EQ(t.world.log.Count("Open Prison Door."), 1);
    EXPECT_FALSE(
        t.Find("LevelManager/Mission1/Group1/Lock")->GetComponent<engine::BoxCollider>()->enabled())
        << "a released lock can no longer be hit";
    EXPECT_FALSE(G().LevelCleared) << "the hostage still stands at the last point";
}

TEST_F(PointsContent, AnUnknownRoleFieldIsRefusedWithTheObjectAndFieldNamed) {
    // The hostage is the only object with this field, so one replacement spoils one component. The
    // searched text must match the scene's spelling and spacing exactly; if it were not found,
    // replace would throw std::out_of_range.
    std::string scene = kScene;
    const std::string from = R"("IsCivilian": true)";
    scene.replace(scene.find(from), from.size(), R"("IsHostage": true)");
    const std::string error = t.LoadScene(scene);
    EXPECT_NE(error.find("Hostage"), std::string::npos) << error;
    EXPECT_NE(error.find("IsHostage"), std::string::npos) << error;
    // The objective's own fields are valid, so its absence shows that one bad field keeps out more
    // than the object that carries it.
    EXPECT_EQ(t.world.FindObjectOfType<TargetObjective>(true), nullptr) << "nothing half-loaded";
}

}  // namespace

// The enemy soldier: it takes cover, picks the nearest living, visible
// character of another side within sight, faces it and fires at it.

#include <cmath>

#include <gtest/gtest.h>

#include "kits/third_person/AIFire.h"
#include "kits/third_person/Actor.h"
#include "kits/third_person/CharacterMotor.h"
#include "kits/third_person/EnemyAI.h"
#include "kits/third_person/HealthBase.h"

#include "KitTestScene.h"

namespace {

// The soldier at the origin on side 1, a friend beside it, and characters
// of side 0 around it: one with an actor 5 m ahead, one without an actor
// 10 m to the right, one 7 m behind a wall, one beyond sight range.
constexpr const char* kField = R"({"objects": [
    {"name": "Soldier", "components": [
        {"type": "Actor", "fields": {"Side": 1}}, {"type": "HealthBase"},
        {"type": "CharacterMotor"}, {"type": "AIFire"},
        {"type": "EnemyAI", "fields": {"SightRange": 80, "TargetSearchInterval": 0.5}}]},
    {"name": "Cover", "position": [0, 0.5, -1], "components": [
        {"type": "BoxCollider", "fields": {"size": [2, 1, 0.3], "isCover": true}}]},
    {"name": "Friend", "position": [2, 0, 0], "components": [
        {"type": "Actor", "fields": {"Side": 1}}, {"type": "HealthBase"}]},
    {"name": "Near", "position": [0, 0, 5], "components": [
        {"type": "Actor", "fields": {"Side": 0}}, {"type": "HealthBase"}]},
    {"name": "NoActor", "position": [10, 0, 0], "components": [{"type": "HealthBase"}]},
    {"name": "Hidden", "position": [-7, 0, 0], "components": [{"type": "HealthBase"}]},
    {"name": "Wall", "position": [-3, 1.5, 0], "components": [
        {"type": "BoxCollider", "fields": {"size": [0.5, 3, 4]}}]},
    {"name": "Far", "position": [0, 0, -100], "components": [{"type": "HealthBase"}]}]})";

class EnemyAITest : public kittest::KitTest {
protected:
    EnemyAITest() {
        EXPECT_EQ(t.LoadScene(kField), "");
        ai = &Get<kit::EnemyAI>("Soldier");
        fire = &Get<kit::AIFire>("Soldier");
        motor = &Get<kit::CharacterMotor>("Soldier");
    }
    void Kill(const char* name) { Get<kit::HealthBase>(name).Deal(1000); }
    float FacingYaw() {
        const glm::vec3 f = t.Find("Soldier")->transform().forward();
        return glm::degrees(std::atan2(f.x, f.z));
    }

    kit::EnemyAI* ai = nullptr;
    kit::AIFire* fire = nullptr;
    kit::CharacterMotor* motor = nullptr;
};

TEST_F(EnemyAITest, FightsTheNearestVisibleEnemyAndMovesOnWhenItDies) {
    w.Step(1);
    EXPECT_TRUE(motor->IsInCover()) << "it takes cover when it starts";
    EXPECT_EQ(ai->CurrentTarget(), t.Find("Near")) << "nearest of another side";
    EXPECT_TRUE(fire->IsFiring());
    EXPECT_NEAR(FacingYaw(), 0.0f, 0.01f);

    Kill("Near");
    w.Step(1);
    EXPECT_EQ(ai->CurrentTarget(), nullptr) << "a dead target is dropped at once";
    EXPECT_FALSE(fire->IsFiring());

    w.StepSeconds(0.5f);
    EXPECT_EQ(ai->CurrentTarget(), t.Find("NoActor"))
        << "without an actor a character is on side 0; the nearer one behind the wall is unseen";
    EXPECT_TRUE(fire->IsFiring());
    EXPECT_NEAR(FacingYaw(), 90.0f, 0.01f);

    Kill("NoActor");
    w.StepSeconds(1.0f);
    EXPECT_EQ(ai->CurrentTarget(), nullptr) << "the rest is hidden, friendly or out of sight";
    EXPECT_FALSE(fire->IsFiring());

    t.Find("Wall")->SetActive(false);
    w.StepSeconds(0.6f);
    EXPECT_EQ(ai->CurrentTarget(), t.Find("Hidden"));
}

TEST_F(EnemyAITest, ADeadSoldierStopsFiring) {
    w.Step(1);
    ASSERT_TRUE(fire->IsFiring());
    motor->Die();
    w.Step(1);
    EXPECT_FALSE(fire->IsFiring());
    EXPECT_EQ(ai->CurrentTarget(), nullptr);
}

TEST_F(EnemyAITest, ACharacterOfANegativeSideIsNobodysTarget) {
    // A prisoner right in front of the soldier, nearer than anyone.
    engine::GameObject& prisoner = w.CreateGameObject("Prisoner");
    prisoner.SetActive(false);
    prisoner.transform().SetPosition({0, 0, 2});
    prisoner.AddComponent<kit::Actor>().Side = -1;
    prisoner.AddComponent<kit::HealthBase>();
    prisoner.SetActive(true);
    w.Step(1);
    EXPECT_EQ(ai->CurrentTarget(), t.Find("Near"));
    Kill("Near");
    Kill("NoActor");
    w.StepSeconds(1.0f);
    EXPECT_EQ(ai->CurrentTarget(), nullptr) << "the prisoner stays out of the fight";
}

}  // namespace

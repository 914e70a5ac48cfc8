// The world bar over an enemy: hidden at full health, eased toward the new
// value while wounded, hidden again at death, never shown for an enemy that
// starts with nothing; a helicopter's bar reads its explosive body; the bar
// turns to the camera.

#include <string>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Image.h"
#include "game/enemies/EnemyHealth.h"
#include "kits/first_person/CharacterDamage.h"
#include "kits/first_person/DamageInfo.h"
#include "kits/first_person/ExplosiveObject.h"
#include "kits/third_person/HealthBase.h"
#include "support/TestWorld.h"

namespace {

// A soldier (or helicopter) at z 20 with its bar on a child, the camera at the origin.
std::string Scene(const std::string& receiver, bool helicopter) {
    // The receiver text lands inside the enemy's component list, so it may hold several components
    // separated by commas. The EnemyHealth component sits on WorldBar, while the object it shows
    // and hides is the child Bar; the component therefore stays active while the bar is hidden.
    return R"({"objects": [
      {"name": "Camera", "tag": "MainCamera", "components": [{"type": "Camera"}]},
      {"name": "Enemy", "position": [3, 0, 20], "components": [)" +
           receiver + R"(],
       "children": [{"name": "WorldBar", "position": [0, 2.2, 0], "components": [
           {"type": "EnemyHealth", "fields": {"enemyHealthObject": "Enemy/WorldBar/Bar",
              "enemyHealthBar": "Enemy/WorldBar/Bar/Fill", "isHelicopter": )" +
           (helicopter ? "true" : "false") + R"(}}],
         "children": [{"name": "Bar", "children": [{"name": "Fill", "components": [
           {"type": "Image", "fields": {"type": "Filled", "fillMethod": "Horizontal"}}]}]}]}]}]})";
}

class EnemyHealthTest : public ::testing::Test {
protected:
    // Steps once before the lookups, so the maximum a test reads right after Load is the one found
    // in the first frame.
    void Load(const std::string& receiver, bool helicopter = false) {
        ASSERT_EQ(t.LoadScene(Scene(receiver, helicopter)), "");
        t.world.Step(1);
        bar = t.Find("Enemy/WorldBar")->GetComponent<EnemyHealth>();
        fill = t.Find("Enemy/WorldBar/Bar/Fill")->GetComponent<engine::Image>();
    }
    bool Shown() { return t.Find("Enemy/WorldBar/Bar")->activeSelf(); }
    // Goes through the CharacterDamage on the enemy, so the receiver text given to Load must
    // contain one.
    void Hit(float amount) {
        kit::DamageInfo info;
        info.amount = amount;
        t.Find("Enemy")->GetComponent<kit::CharacterDamage>()->ApplyDamage(info);
    }

    test::TestWorld t;
    EnemyHealth* bar = nullptr;
    engine::Image* fill = nullptr;
};

TEST_F(EnemyHealthTest, AWoundedSoldiersBarEasesDownAndGoesAtDeath) {
    Load(R"({"type": "CharacterDamage", "fields": {"hitPoints": 80}})");
    EXPECT_FLOAT_EQ(bar->enemyMaxHitPoints, 80.0f);
    EXPECT_FALSE(Shown()) << "full health";
    Hit(40.0f);  // half left
    // The target is 40 / 80 = 0.5 and the fill starts at 1. The gap of 0.5 loses a quarter, giving
    // 0.875; the gap of 0.375 then gives 0.78125, and the gap of 0.28125 gives 0.7109375.
    const float expected[] = {0.875f, 0.78125f, 0.7109375f};
    for (float e : expected) {
        t.world.Step(1);
        EXPECT_TRUE(Shown());
        EXPECT_NEAR(fill->fillAmount(), e, 1e-5f) << "a quarter of the gap a frame";
    }
    t.world.Step(60);
    EXPECT_NEAR(fill->fillAmount(), 0.5f, 1e-3f);
    // Takes the last 40 points. The bar must go in the very next frame, without easing down to
    // zero first.
    Hit(40.0f);
    t.world.Step(1);
    EXPECT_FALSE(Shown()) << "dead";
}

TEST_F(EnemyHealthTest, AThirdPersonSoldierShowsItsHealthPool) {
    Load(R"({"type": "HealthBase", "fields": {"Health": 200, "MaxHealth": 200}},
            {"type": "CharacterDamage"})");
    // The maximum comes from the health pool beside the receiver. The hit lands there too: 200 -
    // 150 leaves 50, a quarter, and 40 frames shrink the gap far below the tolerance.
    EXPECT_FLOAT_EQ(bar->enemyMaxHitPoints, 200.0f);
    Hit(150.0f);
    t.world.Step(40);
    EXPECT_TRUE(Shown());
    EXPECT_NEAR(fill->fillAmount(), 0.25f, 1e-3f);
}

TEST_F(EnemyHealthTest, AnEnemyWithNothingToStartWithNeverShowsItsBar) {
    // With a maximum of zero there is no share to show, so the bar has to stay hidden although the
    // enemy counts as neither full nor wounded.
    Load(R"({"type": "CharacterDamage", "fields": {"hitPoints": 0}})");
    t.world.Step(3);
    EXPECT_FALSE(Shown());
}

TEST_F(EnemyHealthTest, AHelicoptersBarReadsItsExplosiveBody) {
    Load(R"({"type": "ExplosiveObject", "fields": {"hitPoints": 300}},
            {"type": "CharacterDamage", "fields": {"hitPoints": 50}})",
         true);
    // The enemy carries two sources, 300 on the explosive body and 50 on the character receiver.
    // The helicopter flag decides for the first; after 100 damage the share is 200 / 300.
    EXPECT_FLOAT_EQ(bar->enemyMaxHitPoints, 300.0f);
    t.Find("Enemy")->GetComponent<kit::ExplosiveObject>()->ApplyDamage(100.0f);
    t.world.Step(60);
    EXPECT_TRUE(Shown());
    EXPECT_NEAR(fill->fillAmount(), 2.0f / 3.0f, 1e-3f);
}

TEST_F(EnemyHealthTest, TheBarFacesTheCamera) {
    Load(R"({"type": "CharacterDamage"})");
    const engine::Transform& t0 = t.Find("Enemy/WorldBar")->transform();
    // The camera is at the origin, so the way to it from the bar at (3, 2.2, 20) is the negated
    // position. A dot product of 0.9999 allows less than one degree of error.
    const glm::vec3 toCamera = glm::normalize(-t0.position());
    EXPECT_GT(glm::dot(t0.forward(), toCamera), 0.9999f);
}

TEST_F(EnemyHealthTest, ABarWithoutAReceiverSaysSoOnce) {
    // A HealthBar is a component but no damage receiver. Load steps once and the test three times
    // more, so one message in four frames proves it is not repeated.
    Load(R"({"type": "HealthBar"})");
    t.world.Step(3);
    EXPECT_EQ(t.world.log.Count("The enemy bar \"Enemy/WorldBar\" finds no character damage "
                                "receiver above it; it stays hidden."),
              1);
    EXPECT_FALSE(Shown());
}

}  // namespace

// The cover-shooter enemies' fire under the mission's gates: no fire while
// enemy fire does no damage, none out of cover, and no line-of-fire test
// while damage is off.

#include <string>

#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "game/core/GameConstantsLocal.h"
#include "game/enemies/MissionAIFire.h"
#include "game/mission/PointsTestScene.h"
#include "kits/third_person/CharacterMotor.h"
#include "kits/third_person/Gun.h"
#include "support/TestWorld.h"

namespace {

const glm::vec3 kAim(0.0f, 1.4f, 12.0f);

struct Shooter {
    kit::CharacterMotor* motor = nullptr;
    kit::Gun* gun = nullptr;
    MissionAIFire* fire = nullptr;

    int shots() const { return gun->MagazineSize - gun->LoadedBullets; }
};

// A soldier at the origin with a gun at chest height, told to fire at kAim;
// with `cover`, a cover block stands at his side, out of the line of fire.
Shooter MakeShooter(engine::World& w, bool cover) {
    Shooter s;
    engine::GameObject& enemy = pointstest::Dormant(w, "Enemy");
    enemy.layer = 13;
    s.motor = &enemy.AddComponent<kit::CharacterMotor>();
    s.fire = &enemy.AddComponent<MissionAIFire>();
    engine::GameObject& gunObject = w.CreateGameObject("Gun", &enemy.transform());
    gunObject.transform().SetLocalPosition({0.0f, 1.4f, 0.3f});
    s.gun = &gunObject.AddComponent<kit::Gun>();
    s.gun->Rate = 0.05f;
    s.gun->MagazineSize = 200;
    s.gun->LoadedBullets = 200;
    s.motor->Weapon = s.gun;
    enemy.SetActive(true);
    if (cover) {
        engine::GameObject& block = pointstest::Dormant(w, "Cover", nullptr, {1.0f, 0.5f, 0.0f});
        auto& box = block.AddComponent<engine::BoxCollider>();
        box.size = {0.5f, 1.0f, 0.5f};
        box.isCover = true;
        block.SetActive(true);
    }
    w.Step(1);
    s.motor->InputImmediateCoverSearch();
    EXPECT_EQ(s.motor->IsInCover(), cover);
    s.fire->FireAt(kAim);
    return s;
}

class MissionAIFireGates : public ::testing::Test {
protected:
    test::TestWorld t;
    GameConstantsLocal& G() { return GameConstantsLocal::Of(t.world); }
};

TEST_F(MissionAIFireGates, FiresOnlyFromCoverWhileFireDoesDamage) {
    struct Case {
        const char* name;
        bool applyDamage, inCover, fires;
    };
    const Case cases[] = {
        {"walking between points", false, true, false},
        {"at the point, in cover", true, true, true},
        {"at the point, out of cover", true, false, false},
        {"walking, out of cover", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TestWorld local;
        GameConstantsLocal::Of(local.world).ApplyDamage = c.applyDamage;
        Shooter s = MakeShooter(local.world, c.inCover);
        for (int frame = 0; frame < 60; ++frame) {
            local.world.Step(1);
            if (!c.fires) {
                ASSERT_EQ(s.fire->FireCycleTimer(), 0.0f) << "frame " << frame;
                ASSERT_EQ(s.fire->ShotsInBurst(), 0);
            }
        }
        if (c.fires) {
            EXPECT_GE(s.shots(), 3) << "at least one burst in a second";
        } else {
            EXPECT_EQ(s.shots(), 0);
        }
    }
}

TEST_F(MissionAIFireGates, ADamageSwitchOffMidBurstEndsItAtOnce) {
    G().ApplyDamage = true;
    Shooter s = MakeShooter(t.world, true);
    while (s.shots() == 0 && t.world.time().frameCount < 120) t.world.Step(1);
    ASSERT_EQ(s.shots(), 1);
    ASSERT_GT(s.fire->FireCycleTimer(), 0.0f);

    G().ApplyDamage = false;  // the player sets off for the next point
    t.world.Step(1);
    EXPECT_EQ(s.fire->FireCycleTimer(), 0.0f);
    EXPECT_EQ(s.fire->ShotsInBurst(), 0);
    t.world.StepSeconds(2.0f);
    EXPECT_EQ(s.shots(), 1);

    G().ApplyDamage = true;  // at the point again: back to firing
    t.world.StepSeconds(1.0f);
    EXPECT_GT(s.shots(), 1);
}

TEST_F(MissionAIFireGates, TheLineOfFireIsTestedOnlyWhileFireDoesDamage) {
    // After a first shot a wall comes between the soldier and his aim point.
    // Tested, the blocked line holds the fire cycle where it is; untested,
    // the line counts as clear and the damage gate resets the cycle.
    for (bool applyDamage : {true, false}) {
        SCOPED_TRACE(applyDamage ? "damage on" : "damage off");
        test::TestWorld local;
        engine::World& w = local.world;
        GameConstantsLocal& G = GameConstantsLocal::Of(w);
        G.ApplyDamage = true;
        Shooter s = MakeShooter(w, true);
        while (s.shots() == 0 && w.time().frameCount < 120) w.Step(1);
        ASSERT_EQ(s.shots(), 1);

        engine::GameObject& wall = pointstest::Dormant(w, "Wall", nullptr, {0.0f, 1.5f, 6.0f});
        auto& box = wall.AddComponent<engine::BoxCollider>();
        box.size = {6.0f, 3.0f, 0.5f};
        wall.SetActive(true);
        G.ApplyDamage = applyDamage;
        w.Step(1);
        if (applyDamage) {
            EXPECT_GT(s.fire->FireCycleTimer(), 0.0f) << "held by the wall, not reset";
        } else {
            EXPECT_EQ(s.fire->FireCycleTimer(), 0.0f);
        }
        w.StepSeconds(2.0f);
        EXPECT_EQ(s.shots(), 1) << "no shot through the wall, nor while damage is off";
    }
}

}  // namespace

// The character motor: speed by movement magnitude, turning, the navigation
// mesh, cover, firing through the gun, grenades, and death.

#include <cmath>

#include <gtest/gtest.h>

#include "engine/navigation/NavigationSystem.h"
#include "engine/render/Animator.h"
#include "kits/third_person/Actor.h"
#include "kits/third_person/CharacterMotor.h"
#include "kits/third_person/Gun.h"
#include "kits/third_person/Projectile.h"

#include "KitTestScene.h"

namespace {

using kit::CharacterMotor;
using kit::CharacterMovement;

// With the default duration of 0 the input lasts for one frame only, so continued walking needs it
// given again before each step, as Walk does.
CharacterMovement Move(glm::vec3 direction, float magnitude, float minDuration = 0.0f) {
    CharacterMovement m;
    m.Direction = direction;
    m.Magnitude = magnitude;
    m.MinDuration = minDuration;
    return m;
}

// Measured from +z towards +x: facing +z is 0 degrees, facing +x is 90.
float YawDegrees(const engine::Transform& t) {
    return glm::degrees(std::atan2(t.forward().x, t.forward().z));
}

class MotorTest : public kittest::KitTest {
protected:
    // The world holds just the soldier, with no floor, navigation mesh, cover or gun; each test
    // adds what it needs.
    MotorTest() {
        engine::GameObject& go = w.CreateGameObject("Soldier");
        go.transform().SetPosition(start);
        motor = &go.AddComponent<CharacterMotor>();
    }
    // Gives the same movement every frame for `frames` frames.
    void Walk(const CharacterMovement& m, int frames) {
        for (int i = 0; i < frames; ++i) {
            motor->InputMovement(m);
            w.Step(1);
        }
    }
    glm::vec3 Position() const { return motor->transform().position(); }
    // The gun is a child of the soldier, so with the soldier at height 2 and unturned it sits at
    // (0, 3.5, 0.5) in the world. The aim in the firing test relies on that point.
    kit::Gun& GiveGun() {
        engine::GameObject& g = w.CreateGameObject("Gun", &motor->transform());
        g.transform().SetLocalPosition({0, 1.5f, 0.5f});
        kit::Gun& gun = g.AddComponent<kit::Gun>();
        motor->InputEquip(&gun);
        return gun;
    }

    const glm::vec3 start{0.0f, 2.0f, 0.0f};
    CharacterMotor* motor = nullptr;
};

TEST_F(MotorTest, WalksAtTheSpeedOfItsMagnitudeAndStopsWithoutInput) {
    struct Case {
        float magnitude, speed;  // default speeds: walk 1.5, run 3.5, sprint 5.5
    };
    // Speed runs linearly between the defaults at magnitudes 0, 0.5, 1 and 2: 0.25 is half of
    // walk, 0.75; 0.75 lies midway between 1.5 and 3.5, 2.5; 1.5 gives 4.5. Beyond 2 it stays at
    // sprint speed.
    const Case cases[] = {{0.25f, 0.75f}, {0.5f, 1.5f}, {0.75f, 2.5f}, {1.0f, 3.5f},
                          {1.5f, 4.5f},   {2.0f, 5.5f}, {3.0f, 5.5f},  {0.0f, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.magnitude);
        motor->transform().SetPosition(start);
        // Upward parts of the direction are ignored: the walk stays level.
        Walk(Move({1, 0.6f, 0}, c.magnitude), 60);
        // 60 frames make one second, so the distance equals the speed. Normalising the direction
        // with its upward part still in would give only about 0.86 of it.
        EXPECT_NEAR(Position().x, c.speed, 1e-3f);
        EXPECT_FLOAT_EQ(Position().y, start.y);
        EXPECT_NEAR(Position().z, 0.0f, 1e-5f);
        EXPECT_FLOAT_EQ(motor->CurrentSpeed(), c.speed);
        EXPECT_EQ(motor->IsMoving(), c.speed > 0);

        const glm::vec3 stoppedAt = Position();
        w.Step(10);
        EXPECT_EQ(Position(), stoppedAt) << "no input, no movement";
        EXPECT_FALSE(motor->IsMoving());
        EXPECT_EQ(motor->CurrentSpeed(), 0.0f);
    }
}

TEST_F(MotorTest, AnInputActsForItsMinimumDurationAndTurnsTheCharacter) {
    motor->TurnSpeed = 90.0f;
    // Given once; the 30 frames below are exactly its half second, with 15 frames x 90 / 60 = 22.5
    // degrees turned by the first check.
    motor->InputMovement(Move({1, 0, 0}, 1.0f, 0.5f));
    w.Step(15);
    EXPECT_NEAR(YawDegrees(motor->transform()), 22.5f, 0.5f) << "90 degrees a second";
    w.Step(15);
    EXPECT_NEAR(YawDegrees(motor->transform()), 45.0f, 0.5f);
    const glm::vec3 at = Position();
    // The full 1.75 m in a straight line shows that movement follows the input direction even
    // while the body is still turning towards it.
    EXPECT_NEAR(glm::distance(at, start), 3.5f * 0.5f, 1e-3f);
    w.Step(10);
    EXPECT_EQ(Position(), at) << "half a second, then it stops";
}

TEST_F(MotorTest, StaysOnTheNavigationMesh) {
    // A 10 x 10 m floor: running at the edge for 5 s ends at the edge.
    engine::GameObject& floor = Dormant("Floor", {0, -0.1f, 0});
    auto& source = floor.AddComponent<engine::NavMeshSource>();
    // The object is still dormant, so the size is in place before the source wakes. Centred at
    // -0.1 and 0.2 thick, the floor has its top at height 0.
    source.size = {10, 0.2f, 10};
    floor.SetActive(true);
    ASSERT_TRUE(engine::NavigationSystem::Of(w).EnsureBaked());
    motor->transform().SetPosition({0, 0, 0});
    // 300 frames at 3.5 m/s would cover 17.5 m, far past the floor's edge at x = 5.
    Walk(Move({1, 0, 0}, 1.0f), 300);
    EXPECT_GT(Position().x, 4.0f) << "it walked";
    EXPECT_LT(Position().x, 5.01f) << "but not off the mesh";
    EXPECT_NEAR(Position().y, 0.0f, 0.3f) << "on the surface";
}

TEST_F(MotorTest, TakesCoverOnlyNextToCoverAndASprintLeavesIt) {
    struct Case {
        const char* name;
        glm::vec3 at;
        bool isCover, expectCover;
    };
    // The soldier stands at (0, 2, 0) facing +z, and the boxes span heights 2 to 3. The near face
    // is 0.75 m away in the first two rows and 2.75 m in the third; the diagonal box's nearest
    // corner is about 0.78 m behind.
    const Case cases[] = {
        {"cover within reach", {1.0f, 2.5f, 0}, true, true},
        {"a wall that is not cover", {1.0f, 2.5f, 0}, false, false},
        {"cover too far", {3.0f, 2.5f, 0}, true, false},
        {"cover behind, diagonally", {-0.8f, 2.5f, -0.8f}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::GameObject& wall = Box("Wall", c.at, {0.5f, 1, 0.5f}, 0, c.isCover);
        motor->InputImmediateCoverSearch();
        EXPECT_EQ(motor->IsInCover(), c.expectCover);
        // Gone before the next row, so a row that expects no cover cannot find the previous wall.
        w.Destroy(&wall);
        w.Step(1);
    }

    Box("Cover", {1.0f, 2.5f, 0}, {0.5f, 1, 4}, 0, true);
    motor->InputImmediateCoverSearch();
    ASSERT_TRUE(motor->IsInCover());
    // Five frames at 3.5 m/s are about 0.3 m, well within the 2 m that the cover extends to this
    // side.
    Walk(Move({0, 0, 1}, 1.0f), 5);
    EXPECT_TRUE(motor->IsInCover()) << "running along the cover keeps it";
    Walk(Move({0, 0, 1}, 2.0f), 1);
    EXPECT_FALSE(motor->IsInCover()) << "a sprint breaks cover";
    motor->InputImmediateCoverSearch();
    EXPECT_TRUE(motor->IsInCover());
    motor->InputLeaveCover();
    EXPECT_FALSE(motor->IsInCover());
}

TEST_F(MotorTest, FiresItsGunAtTheAimOrStraightAhead) {
    kit::Gun& gun = GiveGun();
    // Without a delay between shots, the second shot may follow one frame after the first.
    gun.Rate = 0.0f;
    EXPECT_EQ(motor->Weapon.get(), &gun);

    // Level with the gun and at the same z, so the line from the muzzle is exactly +x.
    motor->InputAim({10, 3.5f, 0.5f});
    motor->InputFire();
    kit::Projectile* shot = w.FindObjectOfType<kit::Projectile>();
    ASSERT_NE(shot, nullptr) << "fired at once";
    EXPECT_NEAR(glm::distance(shot->Direction, glm::vec3(1, 0, 0)), 0.0f, 1e-4f);
    EXPECT_EQ(gun.LoadedBullets, 29);
    // Otherwise the search after the second shot could return this projectile again.
    w.Destroy(&shot->gameObject());
    w.Step(1);  // the aim is one frame's input

    motor->InputFire();
    shot = w.FindObjectOfType<kit::Projectile>();
    ASSERT_NE(shot, nullptr);
    EXPECT_NEAR(glm::distance(shot->Direction, glm::vec3(0, 0, 1)), 0.0f, 1e-4f);

    // Neither full nor empty, so the reload starts because it was asked for, not because the gun
    // ran dry.
    gun.LoadedBullets = 10;
    motor->InputReload();
    EXPECT_TRUE(gun.IsReloading());
}

TEST_F(MotorTest, CarriesAndThrowsGrenades) {
    motor->InputTakeGrenade();
    EXPECT_FALSE(motor->HasGrenadeInHand()) << "none to take";
    motor->Grenades = 1;
    // A grenade has to be taken in hand first; a throw without that must not use up the carried
    // one.
    motor->InputThrowGrenade();
    EXPECT_EQ(motor->Grenades, 1) << "nothing in hand to throw";
    motor->InputTakeGrenade();
    EXPECT_TRUE(motor->HasGrenadeInHand());
    motor->InputThrowGrenade();
    EXPECT_FALSE(motor->HasGrenadeInHand());
    EXPECT_EQ(motor->Grenades, 0);
}

TEST_F(MotorTest, ADeadMotorIgnoresEveryInput) {
    auto& animator = motor->gameObject().AddComponent<engine::Animator>();
    auto& actor = motor->gameObject().AddComponent<kit::Actor>();
    kit::Gun& gun = GiveGun();
    // Gun, cover and grenades are all within reach, so each input refused below fails because of
    // the death and not for lack of means.
    Box("Cover", {1.0f, 2.5f, 0}, {0.5f, 1, 0.5f}, 0, true);
    motor->Grenades = 2;
    motor->InputMovement(Move({0, 0, 1}, 1.0f, 5.0f));  // still acting when it dies
    w.Step(1);

    motor->Die();
    EXPECT_FALSE(motor->IsAlive);
    EXPECT_TRUE(animator.GetBool("Dead"));
    EXPECT_FALSE(actor.IsAlive);

    const glm::vec3 at = Position();
    // Both the new sprint and the remainder of the five-second movement must have no effect.
    Walk(Move({1, 0, 0}, 2.0f), 30);
    EXPECT_EQ(Position(), at);
    EXPECT_FALSE(motor->IsMoving());
    motor->InputAim({0, 0, 10});
    motor->InputFire();
    EXPECT_EQ(gun.LoadedBullets, 30);
    EXPECT_EQ(w.FindObjectOfType<kit::Projectile>(), nullptr);
    motor->InputImmediateCoverSearch();
    EXPECT_FALSE(motor->IsInCover());
    motor->InputTakeGrenade();
    EXPECT_FALSE(motor->HasGrenadeInHand());
    motor->InputEquip(nullptr);
    EXPECT_EQ(motor->Weapon.get(), &gun);
}

}  // namespace

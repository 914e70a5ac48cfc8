// The player's small behaviours: shop upgrades given to a cover-shooter gun,
// the timed camera switch, and the prone or standing animation set by mission.

#include <string>

#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/render/Animator.h"
#include "engine/store/ProgressStore.h"
#include "game/core/GameConstantsLocal.h"
#include "game/core/ProgressKeys.h"
#include "game/player/CameraSwitching.h"
#include "game/player/SniperPronePosition.h"
#include "game/player/UpgradeGunScript.h"
#include "kits/third_person/Gun.h"
#include "support/TestWorld.h"

namespace {

// Three player components are tested here, each in a small scene built in code. The gun tests put
// levels in the world's store, step once so the upgrade component finds its gun, then call
// UpgradeWeapon directly and compare the gun's fields. The prone test sets the mission number
// before the object is activated, because the animation is chosen at that moment. The camera tests
// share a fixture whose Build must run first; after that, time drives the first switch and a
// direct call drives the second.
struct UpgradeCase {
    int magazine, damage, range;  // stored levels
    int magazineAdded;
    float damageAdded, rangeAdded;
};

class GunUpgrades : public ::testing::TestWithParam<UpgradeCase> {
protected:
    test::TestWorld t;
    GameConstantsLocal& G() { return GameConstantsLocal::Of(t.world); }
};

// A stored level only turns a step on and does not scale it: levels 1 and 5 both add 1 round, 5
// damage and 50 range, while 0, 6, -1 and 99 add nothing.
TEST_P(GunUpgrades, AnyLevelFromOneToFiveAddsOneStepPerCall) {
    const UpgradeCase& c = GetParam();
    engine::ProgressStore& store = t.world.store();
    store.SetInt(ProgressKeys::GunMagzine("AK47"), c.magazine);
    store.SetInt(ProgressKeys::GunDamage("AK47"), c.damage);
    store.SetInt(ProgressKeys::GunRange("AK47"), c.range);
    // In the cases where the AK47's own damage level is 0 or -1, reading this key by mistake would
    // add 5 damage and fail.
    store.SetInt(ProgressKeys::GunDamage("M4"), 3);  // another gun's upgrade is not ours
    engine::GameObject& go = t.world.CreateGameObject("Gun");
    auto& gun = go.AddComponent<kit::Gun>();
    gun.MagazineSize = 30;
    // Kept below the magazine size so that adding one round (13) can be told from a refill.
    gun.LoadedBullets = 12;
    gun.Damage = 10.0f;
    gun.Distance = 100.0f;
    auto& upgrade = go.AddComponent<UpgradeGunScript>();
    upgrade.gunName = "AK47";
    t.world.Step(1);
    EXPECT_EQ(upgrade._gun.get(), &gun);

    upgrade.UpgradeWeapon();
    EXPECT_EQ(gun.MagazineSize, 30 + c.magazineAdded);
    EXPECT_EQ(gun.LoadedBullets, 12 + c.magazineAdded);
    EXPECT_FLOAT_EQ(gun.Damage, 10.0f + c.damageAdded);
    EXPECT_FLOAT_EQ(gun.Distance, 100.0f + c.rangeAdded);

    // The increases pile up on the gun's current values: with all levels at 1, damage goes 10, 15,
    // 20 and loaded rounds go 12, 13, 14.
    upgrade.UpgradeWeapon();  // each call applies the steps again
    EXPECT_EQ(gun.MagazineSize, 30 + 2 * c.magazineAdded);
    EXPECT_EQ(gun.LoadedBullets, 12 + 2 * c.magazineAdded);
    EXPECT_FLOAT_EQ(gun.Damage, 10.0f + 2 * c.damageAdded);
    EXPECT_FLOAT_EQ(gun.Distance, 100.0f + 2 * c.rangeAdded);
}

// The mixed case 3, 0, 2 shows that each level is judged alone: magazine 31, damage still 10,
// range 150.
INSTANTIATE_TEST_SUITE_P(
    Levels, GunUpgrades,
    ::testing::Values(UpgradeCase{0, 0, 0, 0, 0.0f, 0.0f}, UpgradeCase{1, 1, 1, 1, 5.0f, 50.0f},
                      UpgradeCase{5, 5, 5, 1, 5.0f, 50.0f}, UpgradeCase{3, 0, 2, 1, 0.0f, 50.0f},
                      UpgradeCase{6, -1, 99, 0, 0.0f, 0.0f}, UpgradeCase{0, 4, 0, 0, 5.0f, 0.0f}));

TEST(GunUpgrade, WithoutAGunOnItsObjectItSaysSoAndChangesNothing) {
    test::TestWorld t;
    // A valid level is stored, so the missing gun is the only reason for not upgrading.
    t.world.store().SetInt(ProgressKeys::GunDamage("AK47"), 2);
    engine::GameObject& go = t.world.CreateGameObject("Holder");
    auto& upgrade = go.AddComponent<UpgradeGunScript>();
    upgrade.gunName = "AK47";
    t.world.Step(1);
    EXPECT_EQ(t.world.log.Count(
                  "\"Holder\" has no gun to upgrade on its object; its upgrades are not applied."),
              1);
    // With no gun to act on, the call has to return normally.
    upgrade.UpgradeWeapon();
}

TEST(ProneSet, ThePronesMissionsLieDownAndTheOthersStand) {
    struct Case {
        int level;
        bool prone;
    };
    // The prone missions follow no single formula: they go up in fours from 3 to 31, then come 34,
    // 37 and 42. Mission 35 would be next in fours, yet it stands.
    const Case cases[] = {{3, true},   {7, true},   {11, true}, {15, true},  {19, true},
                          {23, true},  {27, true},  {31, true}, {34, true},  {37, true},
                          {42, true},  {1, false},  {2, false}, {35, false}, {38, false},
                          {43, false}, {50, false}, {0, false}, {-3, false}, {4, false}};
    for (const Case& c : cases) {
        test::TestWorld t;
        GameConstantsLocal::Of(t.world).LevelNo = c.level;
        engine::GameObject& go = t.world.CreateGameObject("Sniper");
        // Components wake on activation, so the object stays inactive until both controllers are
        // set.
        go.SetActive(false);
        auto& animator = go.AddComponent<engine::Animator>();
        // Matches neither outcome, so a component that does nothing fails every case.
        animator.controller = "Unset";
        auto& prone = go.AddComponent<SniperPronePosition>();
        prone.normalController = "Standing";
        prone.proneController = "Prone";
        go.SetActive(true);
        EXPECT_EQ(animator.controller, c.prone ? "Prone" : "Standing") << "mission " << c.level;
    }
}

class CameraSwitch : public ::testing::Test {
protected:
    // Makes Cam0 to Cam(n-1) under one parent with only Cam0 on. The camera parent is assigned
    // after the component is added, but before any frame runs.
    void Build(int cameras) {
        engine::GameObject& root = t.world.CreateGameObject("Cameras");
        for (int i = 0; i < cameras; ++i) {
            engine::GameObject& cam =
                t.world.CreateGameObject("Cam" + std::to_string(i), &root.transform());
            cam.SetActive(i == 0);
        }
        engine::GameObject& go = t.world.CreateGameObject("Switcher");
        switching = &go.AddComponent<CameraSwitching>();
        switching->Cameras = &root.transform();
    }
    // Reads the camera's own flag. The index must be below the count given to Build, since the
    // found object is used unchecked.
    bool On(int i) { return t.Find("Cameras/Cam" + std::to_string(i))->activeSelf(); }

    test::TestWorld t;
    GameConstantsLocal& G() { return GameConstantsLocal::Of(t.world); }
    CameraSwitching* switching = nullptr;
};

TEST_F(CameraSwitch, TheSecondCameraTakesOverAfterOneAndAHalfSecondsOfGameTime) {
    Build(3);
    t.world.StepSeconds(1.0f);
    t.world.SetTimeScale(0.0f);  // paused: the switch waits
    t.world.StepSeconds(2.0f);
    EXPECT_TRUE(On(0));
    EXPECT_FALSE(On(1));
    t.world.SetTimeScale(1.0f);
    // Game time is now 1.4 s, as the paused 2 s do not count; the next 0.15 s makes 1.55 s and
    // passes the 1.5 s mark.
    t.world.StepSeconds(0.4f);
    EXPECT_TRUE(On(0));
    t.world.StepSeconds(0.15f);
    EXPECT_FALSE(On(0));
    EXPECT_TRUE(On(1));
    EXPECT_FALSE(On(2));

    // Takes effect within the call, with no frame needed.
    switching->EnableThirsCam();
    EXPECT_FALSE(On(0));
    EXPECT_FALSE(On(1));
    EXPECT_TRUE(On(2));
}

TEST_F(CameraSwitch, FewerThanThreeCamerasAreToldAndTheMissingOnesPassedOver) {
    Build(1);
    t.world.Step(1);
    EXPECT_EQ(t.world.log.Count("\"Switcher\" switches between 3 cameras but has 1; the missing "
                                "ones are passed over."),
              1);
    t.world.StepSeconds(2.0f);
    // The first camera is switched off on time even though there is no second one to replace it.
    EXPECT_FALSE(On(0));
    switching->EnableThirsCam();
    EXPECT_FALSE(On(0));
}

}  // namespace

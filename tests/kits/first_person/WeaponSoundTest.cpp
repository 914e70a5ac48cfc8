// A gun's sounds on its audio source: the shot, the dry click of an empty
// gun, and the reload as it starts.
#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "kits/first_person/Weapon.h"
#include "kits/first_person/WeaponList.h"
#include "support/TestWorld.h"

namespace {

TEST(WeaponSound, ShotDryClickAndReloadEachOnTheirMoment) {
    test::TestWorld t;
    ASSERT_EQ(t.LoadScene(R"({"objects": [{"name": "Gun", "components": [
        {"type": "Weapon", "fields": {"weaponName": "Gun", "haveWeapon": true,
           "bulletsLeft": 1, "bulletsPerClip": 1, "bulletsToReload": 1, "ammo": 1,
           "reloadTime": 1.0, "fireRate": 0.25,
           "fireSnd": {"name": "bang", "length": 0.5},
           "reloadSnd": {"name": "reload", "length": 1.0},
           "emptySnd": {"name": "dry", "length": 0.1}}},
        {"type": "AudioSource", "fields": {"playOnAwake": false}}]}]})"),
              "");
    t.world.Step(1);
    auto& gun = *t.Find("Gun")->GetComponent<kit::Weapon>();
    auto& audio = *t.Find("Gun")->GetComponent<engine::AudioSource>();
    ASSERT_TRUE(gun.Fire());
    EXPECT_EQ(audio.lastOneShot(), "bang");
    t.world.StepSeconds(0.3f);

    // Empty: the click and the reload's start.
    EXPECT_FALSE(gun.Fire());
    EXPECT_EQ(audio.oneShotCount(), 3);
    EXPECT_EQ(audio.lastOneShot(), "reload");
    EXPECT_FALSE(gun.Fire()) << "reloading";
    EXPECT_EQ(audio.oneShotCount(), 3) << "no click while the reload runs";
    t.world.StepSeconds(1.1f);
    ASSERT_TRUE(gun.Fire());
    EXPECT_EQ(audio.oneShotCount(), 4);

    // No spare rounds left: each pull clicks, at the gun's own rate.
    int clicks = 0;
    for (int frame = 0; frame < 60; ++frame) {  // one second of fire held
        const int before = audio.oneShotCount();
        gun.Fire();
        if (audio.oneShotCount() > before) {
            EXPECT_EQ(audio.lastOneShot(), "dry");
            ++clicks;
        }
        t.world.Step(1);
    }
    EXPECT_GE(clicks, 3);
    EXPECT_LE(clicks, 5);
    EXPECT_FALSE(gun.reloading());
}

}  // namespace

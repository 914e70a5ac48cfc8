// The first-person controls read from the engine's input: automatic and
// semi-automatic fire, reload, zoom, crouch and the weapon choice.

#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "kits/first_person/CameraControl.h"
#include "kits/first_person/FirstPersonInput.h"
#include "kits/first_person/Walker.h"

#include "FirstPersonScene.h"

namespace {

using A = engine::InputAction;

// Adds the zoom camera and the input reader to the shared scene. Input is acted on during a step,
// so each test presses, taps or releases first, then steps, then looks at the weapon, camera,
// walker or weapon list.
class FirstPersonInputTest : public fptest::FirstPersonTest {
protected:
    FirstPersonInputTest() {
        t.Find("Eye")->AddComponent<kit::CameraControl>();
        controls = &t.Find("Eye/Rig")->AddComponent<kit::FirstPersonInput>();
        w.Step(1);
    }
    kit::FirstPersonInput* controls = nullptr;
};

TEST_F(FirstPersonInputTest, HeldFireKeepsAnAutomaticGunFiringAndASemiAutomaticOneOncePerPress) {
    kit::Weapon& rifle = Slot(1);
    // Enough rounds for the whole test, so no reload interrupts the count.
    rifle.bulletsLeft = rifle.bulletsPerClip = 100;
    w.input.Press(A::Fire);
    w.StepSeconds(1.0f);
    // Released before the next frame, so the shot due at one second is not fired and the count
    // stays at four.
    w.input.Release(A::Fire);
    w.Step(1);
    EXPECT_EQ(rifle.shotsFired(), 4);  // every 0.25 s for a second

    rifle.semiAuto = true;
    // Outlasts the 0.25 s between shots, so the next press is not held back by the rate.
    w.StepSeconds(0.5f);
    w.input.Press(A::Fire);
    w.StepSeconds(1.0f);
    EXPECT_EQ(rifle.shotsFired(), 5);
    // The release needs a frame of its own for the following tap to count as a new press, taking
    // the total from 5 to 6.
    w.input.Release(A::Fire);
    w.Step(1);
    w.input.Tap(A::Fire);
    w.Step(1);
    EXPECT_EQ(rifle.shotsFired(), 6);
}

TEST_F(FirstPersonInputTest, ReloadZoomCrouchAndTheWeaponChoiceComeFromTheInput) {
    kit::Weapon& rifle = Slot(1);
    rifle.bulletsLeft = 1;
    w.input.Tap(A::Reload);
    w.Step(1);
    EXPECT_TRUE(rifle.reloading());

    auto* camera = t.Find("Eye")->GetComponent<kit::CameraControl>();
    // Zoom lasts only while the action is held, whereas a single tap is enough to crouch.
    w.input.Press(A::Zoom);
    w.Step(1);
    EXPECT_TRUE(camera->zoomed());
    w.input.Release(A::Zoom);
    w.Step(1);
    EXPECT_FALSE(camera->zoomed());

    auto& walker = Get<kit::Walker>("Player");
    w.input.Tap(A::Crouch);
    w.Step(1);
    EXPECT_TRUE(walker.crouched());

    w.input.Tap(A::GunNext);
    w.Step(1);
    EXPECT_EQ(list->currentWeapon(), 2);
    // Going back to slot 1 means the later move to slot 2 can only come from the direct choice.
    w.input.Tap(A::GunPrevious);
    w.Step(1);
    EXPECT_EQ(list->currentWeapon(), 1);
    controls->gunSlotOffset = 1;
    w.input.SelectGun(1);  // catalogue gun 1: slot 2 here
    w.Step(1);
    EXPECT_EQ(list->currentWeapon(), 2);
}

TEST_F(FirstPersonInputTest, GTakesAGrenadeInHandOnlyWhileOneIsLeft) {
    kit::Weapon& grenade = Slot(2);
    grenade.thrownWeapon = true;
    grenade.bulletsLeft = 1;
    // With no spare rounds, bulletsLeft alone decides whether a grenade remains.
    grenade.ammo = 0;
    ASSERT_EQ(list->currentWeapon(), 1);
    w.input.Tap(A::Grenade);
    w.Step(1);
    EXPECT_EQ(list->currentWeapon(), 2);
    // Back to the gun, so that an accepted second tap would show as a change to slot 2.
    ASSERT_TRUE(list->SelectWeapon(1));
    w.Step(1);
    grenade.bulletsLeft = 0;  // thrown: none left
    w.input.Tap(A::Grenade);
    w.Step(1);
    EXPECT_EQ(list->currentWeapon(), 1) << "the drawn gun stays";
    EXPECT_TRUE(Slot(1).gameObject().activeSelf());
}

// Frames still run at time scale zero, so half a second of held fire and a weapon tap would show
// up if input were read.
TEST_F(FirstPersonInputTest, NothingIsReadWhilePaused) {
    kit::Weapon& rifle = Slot(1);
    w.SetTimeScale(0.0f);
    w.input.Press(A::Fire);
    w.input.Tap(A::GunNext);
    w.StepSeconds(0.5f);
    EXPECT_EQ(rifle.shotsFired(), 0);
    EXPECT_EQ(list->currentWeapon(), 1);
}

}  // namespace

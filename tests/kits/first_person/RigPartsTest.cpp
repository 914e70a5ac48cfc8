// The smaller parts of the first-person rig: the camera's zoom, the
// walker's eye heights and the bullet mark's fade.

#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "kits/first_person/CameraControl.h"
#include "kits/first_person/DecalFade.h"
#include "kits/first_person/Walker.h"

#include "FirstPersonScene.h"

namespace {

using fptest::FirstPersonTest;

TEST_F(FirstPersonTest, TheCameraTurnsToTheDrawnWeaponsZoomAndBack) {
    engine::GameObject& eye = *t.Find("Eye");
    auto& lens = eye.AddComponent<engine::Camera>();
    // The lens gets its 60 degrees before the control is added, because the last check expects it
    // to return to that angle.
    lens.fieldOfView = 60.0f;
    auto& control = eye.AddComponent<kit::CameraControl>();
    // Two different angles make the change of weapon visible while the zoom stays on.
    Slot(1).zoomFOV = 18.0f;
    Slot(2).zoomFOV = 45.0f;
    w.Step(1);
    control.SetZoomed(true);
    w.StepSeconds(1.0f);
    // The tolerance leaves room for a lens that eases towards its angle; a second brings it within
    // 0.05.
    EXPECT_NEAR(lens.fieldOfView, 18.0f, 0.05f);
    list->SelectWeapon(2);
    w.StepSeconds(1.0f);
    // Zoom was not asked for again: drawing slot 2 alone moved the lens from 18 to 45.
    EXPECT_NEAR(lens.fieldOfView, 45.0f, 0.05f);
    control.SetZoomed(false);
    w.SetTimeScale(0.0f);  // a pause does not hold the lens
    w.StepSeconds(1.0f);
    EXPECT_NEAR(lens.fieldOfView, 60.0f, 0.05f);
}

TEST(WalkerTest, EachStanceHasItsEyeHeight) {
    // The walker stands alone, without a world, as stances and eye heights need no scene.
    kit::Walker walker;
    walker.standEyeHeight = 1.7f;
    walker.crouchEyeHeight = 1.0f;
    walker.proneEyeHeight = 0.25f;
    const struct {
        kit::Walker::Stance stance;
        float eye;
        bool crouched, prone;
    } cases[] = {{kit::Walker::Stance::Stand, 1.7f, false, false},
                 {kit::Walker::Stance::Crouch, 1.0f, true, false},
                 {kit::Walker::Stance::Prone, 0.25f, false, true}};
    // Prone has to remain the last case, since the first ToggleCrouch after the loop starts from
    // it.
    for (const auto& c : cases) {
        walker.SetStance(c.stance);
        EXPECT_FLOAT_EQ(walker.EyeHeight(), c.eye);
        EXPECT_EQ(walker.crouched(), c.crouched);
        EXPECT_EQ(walker.prone(), c.prone);
    }
    // The crouch button: prone stands up, standing crouches, crouching stands.
    walker.ToggleCrouch();
    EXPECT_EQ(walker.stance(), kit::Walker::Stance::Stand);
    walker.ToggleCrouch();
    EXPECT_EQ(walker.stance(), kit::Walker::Stance::Crouch);
    walker.ToggleCrouch();
    EXPECT_EQ(walker.stance(), kit::Walker::Stance::Stand);
}

TEST_F(FirstPersonTest, AMarkStaysThenFadesAndHidesItsHolderAndARestartGivesItANewLife) {
    engine::GameObject& holder = w.CreateGameObject("Holder");
    engine::GameObject& mark = w.CreateGameObject("Mark", &holder.transform());
    // The mark is inactive while its parts are added, so it wakes with its alpha, holder and
    // durations in place.
    mark.SetActive(false);
    auto& look = mark.AddComponent<engine::Renderer>();
    // Starting below 1 shows that the fade scales the mark's own alpha.
    look.color.a = 0.8f;
    auto& fade = mark.AddComponent<kit::DecalFade>();
    fade.parentObjTransform = &holder.transform();
    fade.markDuration = 2.0f;
    fade.fadeDuration = 1.0f;
    mark.SetActive(true);
    fade.InitializeFade();

    w.StepSeconds(1.9f);
    // 1.9 s is still inside the 2 s the mark stays whole.
    EXPECT_FLOAT_EQ(look.color.a, 0.8f);
    w.StepSeconds(0.6f);  // half-way through the fade
    // At 2.5 s half of the 1 s fade is over: 0.8 * 0.5 = 0.4. The tolerance covers a frame or two
    // of difference.
    EXPECT_NEAR(look.color.a, 0.4f, 0.03f);
    EXPECT_TRUE(holder.activeSelf());
    // This reaches 3.1 s, past the end at 2 + 1 = 3 s.
    w.StepSeconds(0.6f);
    EXPECT_FALSE(holder.activeSelf());

    holder.SetActive(true);  // the pool hands it out again
    fade.InitializeFade();
    // Alpha is back at once, before any step, so the restart must remember the first value and not
    // take the faded one as its new start.
    EXPECT_FLOAT_EQ(look.color.a, 0.8f);
    // 1.5 s is within the new 2 s stay; on the old clock the mark would be long gone.
    w.StepSeconds(1.5f);
    EXPECT_TRUE(holder.activeSelf());
    EXPECT_FLOAT_EQ(look.color.a, 0.8f);
}

}  // namespace

// The player's camera and controller, steered only through the engine's
// input: the camera pose from the look or from the character's facing, the
// zoom, what the camera looks at, and the controller's equip, gun choice,
// fire, reload and grenade.

#include <cmath>
#include <functional>

#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "kits/third_person/CharacterMotor.h"
#include "kits/third_person/Crosshair.h"
#include "kits/third_person/Gun.h"
#include "kits/third_person/HealthBase.h"
#include "kits/third_person/Projectile.h"
#include "kits/third_person/ThirdPersonController.h"
#include "kits/third_person/ThirdPersonInput.h"

#include "KitTestScene.h"

namespace {

// Drives a loaded player rig through queued input and checks what the next frames make of it. A
// test puts looks, presses, taps or slot choices into w.input, steps the world, and then reads the
// camera transform, the guns' bullet counts or the motor's state. The input component places the
// camera and finds the look point, and the controller turns buttons into equipping, firing,
// reloading and grenades. Input given before a step is answered in that step, so the order of
// give, step and check matters in each test.
constexpr const char* kRig = R"({"objects": [
    {"name": "Camera", "components": [{"type": "Camera", "fields": {"fieldOfView": 60}}]},
    {"name": "Player", "layer": 11, "components": [
        {"type": "CapsuleCollider", "fields": {"radius": 0.4, "height": 1.8, "center": [0, 0.9, 0]}},
        {"type": "HealthBase"}, {"type": "CharacterMotor"},
        {"type": "ThirdPersonInput", "fields": {"Camera": "Camera", "CameraDistance": 3,
                                                "CameraOffset": [0.5, 1.6, 0]}},
        {"type": "ThirdPersonController", "fields": {"Weapons": ["Player/Pistol", "Player/Rifle",
                                                                  "Player/Sniper"]}}],
     "children": [
        {"name": "Pistol", "position": [0.3, 1.4, 0.5], "components": [{"type": "Gun"}]},
        {"name": "Rifle", "position": [0.3, 1.4, 0.5], "components": [{"type": "Gun"}]},
        {"name": "Sniper", "position": [0.3, 1.4, 0.5], "components": [{"type": "Gun"}]},
        {"name": "Shield", "layer": 20, "position": [0.5, 1.6, 3], "components": [
            {"type": "BoxCollider", "fields": {"size": [1, 1, 0.2]}}]}]}]})";

class ThirdPersonTest : public kittest::KitTest {
protected:
    // Runs anew for each test, so yaw, ammunition and held buttons never carry over. The pointers
    // only borrow from the loaded scene.
    ThirdPersonTest() {
        EXPECT_EQ(t.LoadScene(kRig), "");
        input = &Get<kit::ThirdPersonInput>("Player");
        controller = &Get<kit::ThirdPersonController>("Player");
        camera = &t.Find("Camera")->transform();
    }
    // Compares by distance, so a single tolerance of 0.001 covers the whole vector rather than
    // each axis.
    void ExpectNear(const glm::vec3& a, const glm::vec3& b) {
        EXPECT_NEAR(glm::distance(a, b), 0.0f, 1e-3f) << a.x << "," << a.y << "," << a.z;
    }

    // Look for one frame: what a drag between two frames gives.
    void Look(float yaw, float pitch) {
        w.input.AddLook(yaw, pitch);
        w.Step(1);
    }

    kit::ThirdPersonInput* input = nullptr;
    kit::ThirdPersonController* controller = nullptr;
    engine::Transform* camera = nullptr;
};

TEST_F(ThirdPersonTest, CameraSitsBehindTheShoulderAlongTheLook) {
    w.Step(1);
    // The player stands at the origin: the shoulder offset (0.5, 1.6, 0) less 3 units along
    // forward (0, 0, 1) gives z = -3.
    ExpectNear(camera->position(), {0.5f, 1.6f, -3.0f});
    ExpectNear(camera->forward(), {0, 0, 1});

    // Drags between two frames add up into that frame's look.
    w.input.AddLook(60, 0);
    w.input.AddLook(30, 0);
    w.Step(1);
    ExpectNear(camera->forward(), {1, 0, 0});
    // Only the arm behind the shoulder swings with the look. The offset stays at (0.5, 1.6, 0)
    // because the character itself has not turned.
    ExpectNear(camera->position(), glm::vec3(0.5f, 1.6f, 0) - glm::vec3(3, 0, 0));
    w.Step(2);
    EXPECT_NEAR(input->Yaw(), 90.0f, 1e-3f) << "a look turns once, in its own frame";

    // Both drags overshoot their limit: 100 stops at 60, and 200 the other way stops at -60.
    Look(0, 100);
    EXPECT_FLOAT_EQ(input->Pitch(), 60.0f) << "pitch is clamped";
    Look(0, -200);
    EXPECT_FLOAT_EQ(input->Pitch(), -60.0f);
    // With yaw 0 and pitch 30 the forward vector is (0, -sin 30, cos 30), that is (0, -0.5,
    // 0.866).
    input->SetCameraAngles(0, 30);
    w.Step(1);
    ExpectNear(camera->forward(), {0, -0.5f, std::sqrt(3.0f) / 2});  // down is positive
}

TEST_F(ThirdPersonTest, WithoutFreeRotationTheCameraTurnsWithTheCharacterAndIgnoresTheLook) {
    // Leaves a yaw of 40 behind, so the -90 below can only come from the character's facing; a
    // look still counted would have shifted it by 50.
    Look(40, 0);
    input->FreeCameraRotation = false;
    t.Find("Player")->transform().SetEulerAngles({0, -90, 0});
    Look(50, 0);
    EXPECT_NEAR(input->Yaw(), -90.0f, 1e-3f);
    ExpectNear(camera->forward(), {-1, 0, 0});
    // The shoulder turns with the character too.
    ExpectNear(camera->position(), glm::vec3(0, 1.6f, 0.5f) + glm::vec3(3, 0, 0));

    input->FreeCameraRotation = true;
    // The look adds to the yaw taken from the character, -90 + 90 = 0. Had the old free yaw of 40
    // come back, this would read 130.
    Look(90, 0);
    EXPECT_NEAR(input->Yaw(), 0.0f, 1e-3f) << "free again, from where it was";
}

TEST_F(ThirdPersonTest, ZoomWhileHeldNarrowsTheFieldOfViewAndGivesItBack) {
    auto& lens = Get<engine::Camera>("Camera");
    w.input.Press(engine::InputAction::Zoom);
    w.Step(1);
    EXPECT_FLOAT_EQ(lens.fieldOfView, 30.0f);
    EXPECT_TRUE(input->IsZoomed());
    w.Step(2);
    EXPECT_FLOAT_EQ(lens.fieldOfView, 30.0f) << "held, not toggled";
    w.input.Release(engine::InputAction::Zoom);
    w.Step(1);
    EXPECT_FLOAT_EQ(lens.fieldOfView, 60.0f);
    EXPECT_FALSE(input->IsZoomed());
    // Set while not zoomed. A component that wrote its remembered 60 back in every frame would
    // overwrite this 50.
    lens.fieldOfView = 50.0f;  // someone else's setting survives the frames
    w.Step(3);
    EXPECT_FLOAT_EQ(lens.fieldOfView, 50.0f);
}

TEST_F(ThirdPersonTest, LookPointIsWhatTheCameraRayMeetsPastThePlayersOwnLayers) {
    w.Step(1);  // camera at (0.5, 1.6, -3) looking along +z
    // With nothing hit, the point lies 200 units along the ray from the camera at z = -3, so at
    // 197. The shield's box crosses that ray with its near face at z = 2.9, which would be the
    // answer if its layer counted.
    EXPECT_NEAR(input->LookPoint().z, -3.0f + 200.0f, 1e-3f)
        << "the player's body and shield layers are not in the way";
    Box("Wall", {0.5f, 1.6f, 20}, {4, 4, 1});
    // The wall is 1 deep and centred on z = 20, so the ray meets its near face at 19.5.
    ExpectNear(input->LookPoint(), {0.5f, 1.6f, 19.5f});
}

TEST_F(ThirdPersonTest, ControllerEquipsOnRequestAndFiresAtTheLookPointWhileFireIsHeld) {
    auto& motor = Get<kit::CharacterMotor>("Player");
    ASSERT_EQ(controller->Weapons.size(), 3u);
    controller->EquipRequest = controller->Weapons[1];
    w.Step(1);
    EXPECT_EQ(motor.Weapon.get(), controller->Weapons[1].get());
    EXPECT_FALSE(controller->EquipRequest) << "cleared once equipped";

    Box("Wall", {0.5f, 1.6f, 20}, {4, 4, 1});
    w.input.Press(engine::InputAction::Fire);
    w.Step(1);
    auto* shot = w.FindObjectOfType<kit::Projectile>();
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->HitObject.get(), t.Find("Wall"));
    // The gun's place in the rig. The shot leaves from here and not from the camera, so its
    // direction must slant towards the look point to land where the camera aims.
    const glm::vec3 muzzle(0.3f, 1.4f, 0.5f);
    ExpectNear(shot->Direction, glm::normalize(glm::vec3(0.5f, 1.6f, 19.5f) - muzzle));
    EXPECT_EQ(controller->Weapons[1]->LoadedBullets, 29);
    // One second holds five intervals of 0.2 s, so the count goes from 29 to 24.
    w.StepSeconds(1.0f);  // a shot each 0.2 s
    EXPECT_EQ(controller->Weapons[1]->LoadedBullets, 24) << "held, it keeps firing at its rate";

    w.input.Release(engine::InputAction::Fire);
    w.Step(1);
    // Read one frame after the release, so the count to hold against is taken once the controller
    // has seen the button go up.
    const int left = controller->Weapons[1]->LoadedBullets;
    w.StepSeconds(0.5f);
    EXPECT_EQ(controller->Weapons[1]->LoadedBullets, left) << "released, it stops";

    w.input.Press(engine::InputAction::Fire);
    // The button is already down when the motor dies, and the second that follows has time for
    // five shots; an unchanged count shows that death stops the firing.
    motor.Die();
    w.StepSeconds(1.0f);
    EXPECT_EQ(controller->Weapons[1]->LoadedBullets, left) << "the dead do not shoot";
}

TEST_F(ThirdPersonTest, ATapBetweenTwoFramesFiresOnceAndAClearedButtonWaitsForTheNextPress) {
    Box("Wall", {0.5f, 1.6f, 20}, {4, 4, 1});
    kit::Gun& pistol = *controller->Weapons[0];
    w.input.SelectGun(0);
    w.Step(1);
    ASSERT_EQ(Get<kit::CharacterMotor>("Player").Weapon.get(), &pistol);

    // Press and release both fall before the next frame, yet the shot must not be lost. The full
    // second after it would allow five shots, so 29 proves that the tap did not turn into a held
    // button.
    w.input.Tap(engine::InputAction::Fire);
    w.StepSeconds(1.0f);
    EXPECT_EQ(pistol.LoadedBullets, 29);
    EXPECT_FALSE(controller->FireInput());

    w.input.Press(engine::InputAction::Fire);
    w.Step(1);
    EXPECT_EQ(pistol.LoadedBullets, 28);
    // A rule of the game drops the button (the character starts running):
    // still held, it fires no more until it is pressed again.
    controller->ClearFireInput();
    w.StepSeconds(1.0f);
    EXPECT_EQ(pistol.LoadedBullets, 28);
    w.input.Release(engine::InputAction::Fire);
    // Gives the release a frame of its own, so that the controller sees the button up before the
    // new press.
    w.Step(1);
    w.input.Press(engine::InputAction::Fire);
    w.Step(1);
    EXPECT_EQ(pistol.LoadedBullets, 27);
}

TEST_F(ThirdPersonTest, GunSlotsAndStepsChooseFromTheInventory) {
    auto& motor = Get<kit::CharacterMotor>("Player");
    const auto gun = [&](int i) { return controller->Weapons[static_cast<size_t>(i)].get(); };
    // The cases form one sequence: each starts with the gun the case before left in hand, so
    // moving or dropping one changes what later ones expect.
    struct Case {
        const char* what;
        std::function<void()> give;
        int expected;  // inventory slot in hand afterwards
    };
    // Slots are indices into Weapons: 0 pistol, 1 rifle, 2 sniper. The hand goes 2, 0, 2, 1, 1, 2,
    // 0.
    const Case cases[] = {
        {"slot 2", [&] { w.input.SelectGun(2); }, 2},
        {"next wraps to the first", [&] { w.input.Tap(engine::InputAction::GunNext); }, 0},
        {"previous wraps to the last", [&] { w.input.Tap(engine::InputAction::GunPrevious); }, 2},
        {"previous", [&] { w.input.Tap(engine::InputAction::GunPrevious); }, 1},
        {"a slot past the inventory keeps the gun", [&] { w.input.SelectGun(7); }, 1},
        {"the last slot chosen before a frame counts",
         [&] {
             // Both choices arrive before one step, and the second replaces the first.
             w.input.SelectGun(0);
             w.input.SelectGun(2);
         },
         2},
        {"next", [&] { w.input.Tap(engine::InputAction::GunNext); }, 0},
    };
    w.Step(1);
    for (const Case& c : cases) {
        c.give();
        w.Step(1);
        EXPECT_EQ(motor.Weapon.get(), gun(c.expected)) << c.what;
    }
}

TEST_F(ThirdPersonTest, ReloadAndGrenadeAnswerTheirButtons) {
    auto& motor = Get<kit::CharacterMotor>("Player");
    motor.Grenades = 2;
    kit::Gun& pistol = *controller->Weapons[0];
    w.input.SelectGun(0);
    w.Step(1);
    // Neither full nor empty, so the reload is the button's doing and not that of a magazine run
    // dry.
    pistol.LoadedBullets = 3;
    w.input.Tap(engine::InputAction::Reload);
    w.Step(1);
    EXPECT_TRUE(pistol.IsReloading());

    w.input.Tap(engine::InputAction::Grenade);
    w.Step(1);
    EXPECT_TRUE(motor.HasGrenadeInHand());
    w.Step(5);
    EXPECT_TRUE(motor.HasGrenadeInHand()) << "it stays in hand until the fire button";
    // With a grenade in hand the fire button throws it, and the stock of 2 is then down to 1.
    w.input.Press(engine::InputAction::Fire);
    w.Step(1);
    EXPECT_FALSE(motor.HasGrenadeInHand());
    EXPECT_EQ(motor.Grenades, 1);
}

}  // namespace

TEST_F(ThirdPersonTest, TheCrosshairsImageIsDrawnOnlyWhileTheCrosshairIsOn) {
    engine::GameObject& go = w.CreateGameObject("Crosshair");
    engine::Image& image = go.AddComponent<engine::Image>();
    auto& crosshair = go.AddComponent<kit::Crosshair>();
    w.Step(1);
    EXPECT_TRUE(image.enabled());
    // No step follows the switch: the image has to change within SetEnabled itself, not at the
    // next frame.
    crosshair.SetEnabled(false);
    EXPECT_FALSE(image.enabled()) << "an end screen switches the crosshair off";
    EXPECT_FALSE(crosshair.IsShown());
    crosshair.SetEnabled(true);
    EXPECT_TRUE(image.enabled());
    // Switching the whole object off and on must also bring the image back, without another
    // SetEnabled call.
    go.SetActive(false);
    go.SetActive(true);
    EXPECT_TRUE(image.enabled()) << "back with its object";
    EXPECT_TRUE(crosshair.IsShown());
}

// The player's camera and controller: the camera pose from yaw and pitch or
// from the character's facing, the zoom, what the camera looks at, and the
// controller's equip and fire.

#include <cmath>

#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "kits/third_person/CharacterMotor.h"
#include "kits/third_person/Gun.h"
#include "kits/third_person/HealthBase.h"
#include "kits/third_person/Projectile.h"
#include "kits/third_person/ThirdPersonController.h"
#include "kits/third_person/ThirdPersonInput.h"

#include "KitTestScene.h"

namespace {

constexpr const char* kRig = R"({"objects": [
    {"name": "Camera", "components": [{"type": "Camera", "fields": {"fieldOfView": 60}}]},
    {"name": "Player", "layer": 11, "components": [
        {"type": "CapsuleCollider", "fields": {"radius": 0.4, "height": 1.8, "center": [0, 0.9, 0]}},
        {"type": "HealthBase"}, {"type": "CharacterMotor"},
        {"type": "ThirdPersonInput", "fields": {"Camera": "Camera", "CameraDistance": 3,
                                                "CameraOffset": [0.5, 1.6, 0]}},
        {"type": "ThirdPersonController", "fields": {"Weapons": ["Player/Pistol", "Player/Rifle"]}}],
     "children": [
        {"name": "Pistol", "position": [0.3, 1.4, 0.5], "components": [{"type": "Gun"}]},
        {"name": "Rifle", "position": [0.3, 1.4, 0.5], "components": [{"type": "Gun"}]},
        {"name": "Shield", "layer": 20, "position": [0.5, 1.6, 3], "components": [
            {"type": "BoxCollider", "fields": {"size": [1, 1, 0.2]}}]}]}]})";

class ThirdPersonTest : public kittest::KitTest {
protected:
    ThirdPersonTest() {
        EXPECT_EQ(t.LoadScene(kRig), "");
        input = &Get<kit::ThirdPersonInput>("Player");
        controller = &Get<kit::ThirdPersonController>("Player");
        camera = &t.Find("Camera")->transform();
    }
    void ExpectNear(const glm::vec3& a, const glm::vec3& b) {
        EXPECT_NEAR(glm::distance(a, b), 0.0f, 1e-3f) << a.x << "," << a.y << "," << a.z;
    }

    kit::ThirdPersonInput* input = nullptr;
    kit::ThirdPersonController* controller = nullptr;
    engine::Transform* camera = nullptr;
};

TEST_F(ThirdPersonTest, CameraSitsBehindTheShoulderAlongYawAndPitch) {
    w.Step(1);
    ExpectNear(camera->position(), {0.5f, 1.6f, -3.0f});
    ExpectNear(camera->forward(), {0, 0, 1});

    input->InputCameraRotation(90, 0);
    w.Step(1);
    ExpectNear(camera->forward(), {1, 0, 0});
    ExpectNear(camera->position(), glm::vec3(0.5f, 1.6f, 0) - glm::vec3(3, 0, 0));

    input->InputCameraRotation(0, 100);
    EXPECT_FLOAT_EQ(input->Pitch(), 60.0f) << "pitch is clamped";
    input->InputCameraRotation(0, -200);
    EXPECT_FLOAT_EQ(input->Pitch(), -60.0f);
    input->SetCameraAngles(0, 30);
    w.Step(1);
    ExpectNear(camera->forward(), {0, -0.5f, std::sqrt(3.0f) / 2});  // down is positive
}

TEST_F(ThirdPersonTest, WithoutFreeRotationTheCameraTurnsWithTheCharacter) {
    input->InputCameraRotation(40, 0);
    input->FreeCameraRotation = false;
    input->InputCameraRotation(50, 0);
    t.Find("Player")->transform().SetEulerAngles({0, -90, 0});
    w.Step(1);
    EXPECT_NEAR(input->Yaw(), -90.0f, 1e-3f);
    ExpectNear(camera->forward(), {-1, 0, 0});
    // The shoulder turns with the character too.
    ExpectNear(camera->position(), glm::vec3(0, 1.6f, 0.5f) + glm::vec3(3, 0, 0));

    input->FreeCameraRotation = true;
    input->InputCameraRotation(90, 0);
    EXPECT_NEAR(input->Yaw(), 0.0f, 1e-3f) << "free again, from where it was";
}

TEST_F(ThirdPersonTest, ZoomNarrowsTheFieldOfViewAndGivesItBack) {
    auto& lens = Get<engine::Camera>("Camera");
    input->ZoomInput = true;
    w.Step(1);
    EXPECT_FLOAT_EQ(lens.fieldOfView, 30.0f);
    input->ZoomInput = false;
    w.Step(1);
    EXPECT_FLOAT_EQ(lens.fieldOfView, 60.0f);
    lens.fieldOfView = 50.0f;  // someone else's setting survives the frames
    w.Step(3);
    EXPECT_FLOAT_EQ(lens.fieldOfView, 50.0f);
}

TEST_F(ThirdPersonTest, LookPointIsWhatTheCameraRayMeetsPastThePlayersOwnLayers) {
    w.Step(1);  // camera at (0.5, 1.6, -3) looking along +z
    EXPECT_NEAR(input->LookPoint().z, -3.0f + 200.0f, 1e-3f)
        << "the player's body and shield layers are not in the way";
    Box("Wall", {0.5f, 1.6f, 20}, {4, 4, 1});
    ExpectNear(input->LookPoint(), {0.5f, 1.6f, 19.5f});
}

TEST_F(ThirdPersonTest, ControllerEquipsOnRequestAndFiresAtTheLookPoint) {
    auto& motor = Get<kit::CharacterMotor>("Player");
    ASSERT_EQ(controller->Weapons.size(), 2u);
    controller->EquipRequest = controller->Weapons[1];
    w.Step(1);
    EXPECT_EQ(motor.Weapon.get(), controller->Weapons[1].get());
    EXPECT_FALSE(controller->EquipRequest) << "cleared once equipped";

    Box("Wall", {0.5f, 1.6f, 20}, {4, 4, 1});
    controller->FireInput = true;
    w.Step(1);
    auto* shot = w.FindObjectOfType<kit::Projectile>();
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->HitObject.get(), t.Find("Wall"));
    const glm::vec3 muzzle(0.3f, 1.4f, 0.5f);
    ExpectNear(shot->Direction, glm::normalize(glm::vec3(0.5f, 1.6f, 19.5f) - muzzle));
    EXPECT_EQ(controller->Weapons[1]->LoadedBullets, 29);

    motor.Die();
    w.StepSeconds(1.0f);
    EXPECT_EQ(controller->Weapons[1]->LoadedBullets, 29) << "the dead do not shoot";
}

}  // namespace

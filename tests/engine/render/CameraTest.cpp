/*
 * Checks the camera's conversions between world, viewport and screen against each other and
 * against values worked out from the scene's field of view and clip planes. Points are projected
 * forward, then sent back as rays or world points, and the matrices must give the same result as
 * the direct calls. A separate test covers which camera is chosen as the main one when several
 * objects carry the tag.
 */
#include <cmath>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "engine/render/Camera.h"
#include "support/TestWorld.h"

namespace {

using engine::Camera;

class CameraTest : public ::testing::Test {
protected:
    CameraTest() {
        // Placed and turned off the axes so a wrong basis or sign shows.
        EXPECT_EQ(t.LoadScene(R"({"objects": [{"name": "Main Camera", "tag": "MainCamera",
            "position": [2, 1.5, -4], "rotation": [10, 35, 0],
            "components": [{"type": "Camera", "fields": {"fieldOfView": 50,
              "nearClipPlane": 0.5, "farClipPlane": 800}}]}]})"),
                  "");
        // The lookup needs the loaded scene, so it comes after LoadScene and depends on the
        // object's MainCamera tag.
        cam = Camera::main(t.world);
    }

    test::TestWorld t;
    // Stays null if no main camera is found. A constructor cannot use ASSERT macros, so the
    // fixture's tests check it before they use it.
    Camera* cam = nullptr;
};

TEST_F(CameraTest, ProjectsPointsIntoTheViewport) {
    ASSERT_NE(cam, nullptr);
    const engine::Transform& tr = cam->transform();
    const glm::vec3 eye = tr.position();
    EXPECT_NEAR(cam->aspect(), 1280.0f / 720.0f, 1e-6f);

    // A point straight ahead lands in the middle of the viewport, and z is its distance along
    // forward in world units, not a depth-buffer value.
    glm::vec3 ahead = cam->WorldToViewportPoint(eye + tr.forward() * 10.0f);
    EXPECT_NEAR(ahead.x, 0.5f, 1e-5f);
    EXPECT_NEAR(ahead.y, 0.5f, 1e-5f);
    EXPECT_NEAR(ahead.z, 10.0f, 1e-4f);

    glm::vec3 right = cam->WorldToViewportPoint(eye + tr.forward() * 10.0f + tr.right() * 2.0f);
    EXPECT_GT(right.x, 0.5f);
    EXPECT_NEAR(right.y, 0.5f, 1e-5f);
    glm::vec3 up = cam->WorldToViewportPoint(eye + tr.forward() * 10.0f + tr.up() * 2.0f);
    EXPECT_GT(up.y, 0.5f);
    EXPECT_NEAR(up.x, 0.5f, 1e-5f);

    // On the top edge of the view: half the vertical field of view up.
    float edge = 10.0f * std::tan(glm::radians(25.0f));
    // With a field of view of 50 degrees the half angle is 25, so edge is 10 * 0.4663 = 4.66
    // units, which must reach viewport y = 1.
    EXPECT_NEAR(cam->WorldToViewportPoint(eye + tr.forward() * 10.0f + tr.up() * edge).y, 1.0f,
                1e-4f);

    // The perspective divide uses the negative depth, so a point to the right comes out left of
    // the centre.
    glm::vec3 behind = cam->WorldToViewportPoint(eye - tr.forward() * 5.0f + tr.right() * 1.0f);
    EXPECT_NEAR(behind.z, -5.0f, 1e-4f);
    EXPECT_LT(behind.x, 0.5f) << "mirrored through the centre";

    // Screen coordinates are the viewport ones times the 1280 by 720 size: y = 0.5 * 720 = 360.
    glm::vec3 screen = cam->WorldToScreenPoint(eye + tr.forward() * 10.0f + tr.right() * 2.0f);
    EXPECT_NEAR(screen.x, right.x * 1280.0f, 1e-2f);
    EXPECT_NEAR(screen.y, 360.0f, 1e-2f);
}

TEST_F(CameraTest, RaysRunBackThroughProjectedPoints) {
    ASSERT_NE(cam, nullptr);
    const engine::Transform& tr = cam->transform();
    engine::Ray centre = cam->ViewportPointToRay({0.5f, 0.5f, 0});
    EXPECT_NEAR(glm::dot(centre.direction, tr.forward()), 1.0f, 1e-5f);
    EXPECT_NEAR(glm::distance(centre.origin, tr.position() + tr.forward() * 0.5f), 0.0f, 1e-4f)
        << "starts on the near plane";

    const glm::vec3 points[] = {{3, 0, 6}, {-5, 4, 20}, {2.5f, 1, 1}, {40, -3, 90}};
    for (const glm::vec3& p : points) {
        glm::vec3 v = cam->WorldToViewportPoint(p);
        ASSERT_GT(v.z, 0.0f);
        engine::Ray ray = cam->ViewportPointToRay(v);
        glm::vec3 toPoint = p - ray.origin;
        // GetPoint(along) is the point on the ray's line nearest to p, so a distance of zero means
        // the ray passes through p. This holds only for a unit direction.
        float along = glm::dot(toPoint, ray.direction);
        EXPECT_NEAR(glm::distance(ray.GetPoint(along), p), 0.0f, 1e-3f) << p.x << "," << p.y;
        // Here v.z matters too: it tells how far along the view the point lies.
        EXPECT_NEAR(glm::distance(cam->ViewportToWorldPoint(v), p), 0.0f, 1e-3f);

        glm::vec3 s = cam->WorldToScreenPoint(p);
        engine::Ray fromScreen = cam->ScreenPointToRay(s);
        EXPECT_NEAR(glm::dot(fromScreen.direction, ray.direction), 1.0f, 1e-5f);
    }
}

TEST_F(CameraTest, MatricesAgreeWithTheProjection) {
    ASSERT_NE(cam, nullptr);
    glm::vec3 p{1, 2, 10};
    glm::vec4 clip = cam->projectionMatrix() * cam->worldToCameraMatrix() * glm::vec4(p, 1);
    glm::vec3 v = cam->WorldToViewportPoint(p);
    // Dividing by w gives -1 to 1, and halving and adding 0.5 maps that to the viewport's 0 to 1.
    // The w itself is the depth along forward.
    EXPECT_NEAR(clip.x / clip.w * 0.5f + 0.5f, v.x, 1e-5f);
    EXPECT_NEAR(clip.w, v.z, 1e-4f);
    // The near and far planes map to the ends of the depth range.
    const engine::Transform& tr = cam->transform();
    // The distances are the fixture's near and far planes, so they must change together with the
    // scene text.
    for (auto [distance, ndc] : {std::pair{0.5f, -1.0f}, std::pair{800.0f, 1.0f}}) {
        glm::vec4 c = cam->projectionMatrix() * cam->worldToCameraMatrix() *
                      glm::vec4(tr.position() + tr.forward() * distance, 1);
        EXPECT_NEAR(c.z / c.w, ndc, 1e-4f);
    }
}

TEST(MainCameraTest, IsTheFirstEnabledCameraOnAnActiveTaggedObject) {
    test::TestWorld t;
    ASSERT_EQ(t.LoadScene(R"({"objects": [
        {"name": "Untagged", "components": [{"type": "Camera"}]},
        {"name": "Hidden", "tag": "MainCamera", "active": false, "components": [{"type": "Camera"}]},
        {"name": "NoCamera", "tag": "MainCamera"},
        {"name": "Off", "tag": "MainCamera", "components": [{"type": "Camera"}]},
        {"name": "Player", "tag": "MainCamera", "components": [{"type": "Camera"}]}
    ]})"),
              "");
    // With "Off" disabled, "Player" is the only object that is active, tagged and has an enabled
    // camera.
    t.Find("Off")->GetComponent<Camera>()->SetEnabled(false);
    Camera* main = Camera::main(t.world);
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(&main->gameObject(), t.Find("Player"));

    // No candidate is left now, and the untagged camera must not step in.
    t.Find("Player")->SetActive(false);
    EXPECT_EQ(Camera::main(t.world), nullptr);
    t.Find("Off")->GetComponent<Camera>()->SetEnabled(true);
    EXPECT_EQ(&Camera::main(t.world)->gameObject(), t.Find("Off"));
}

}  // namespace

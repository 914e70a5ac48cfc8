// The visibility probe: what it answers and the line it logs for a body
// behind the camera, off the screen, hidden behind a wall or behind
// another body.

#include <string>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsSystem.h"
#include "game/enemies/CameraVisibleObjects.h"
#include "support/TestWorld.h"

namespace {

// One enemy is moved through five placements and the probe is asked directly each time; its
// component is disabled in the scene. Wall and Other have the same box at z = 5, halfway to an
// enemy at z = 10, and differ in that Other is tagged Flesh, which goes with a different log line.
TEST(CameraVisibleObjectsTest, TellsWhyABodyCannotBeSeen) {
    test::TestWorld t;
    ASSERT_EQ(t.LoadScene(R"({"objects": [
      {"name": "Camera", "tag": "MainCamera", "components": [{"type": "Camera"},
          {"type": "CameraVisibleObjects", "enabled": false}]},
      {"name": "Enemy", "components": [{"type": "BoxCollider", "fields": {"center": [0, 1, 0]}}],
       "children": [{"name": "Body", "components": [{"type": "Renderer", "fields": {"center": [0, 1, 0]}}]}]},
      {"name": "Wall", "position": [0, 0, 5], "components": [
          {"type": "BoxCollider", "fields": {"size": [4, 4, 0.2]}}]},
      {"name": "Other", "tag": "Flesh", "position": [0, 0, 5], "active": false, "components": [
          {"type": "BoxCollider", "fields": {"size": [4, 4, 0.2]}}]}]})"),
              "");
    t.world.Step(1);
    auto* probe = t.Find("Camera")->GetComponent<CameraVisibleObjects>();
    engine::GameObject& enemy = *t.Find("Enemy");
    engine::GameObject& wall = *t.Find("Wall");
    engine::GameObject& other = *t.Find("Other");
    struct Row {
        const char* what;
        // Relative to a camera at the origin looking along +z: z = -10 is behind it, while x = 40
        // at z = 10 is in front but about 76 degrees off its axis.
        glm::vec3 at;
        bool wall, other;
        bool visible;
        const char* line;  // empty: none
    };
    const Row rows[] = {
        {"in the open", {0, 0, 10}, false, false, true, ""},
        {"behind the camera", {0, 0, -10}, false, false, false, "Behind: Enemy"},
        {"off to the side", {40, 0, 10}, false, false, false, "OutOfBounds: Enemy"},
        {"behind a wall",
         {0, 0, 10},
         true,
         false,
         false,
         "Enemy occluded hurdel between cam n enemy  Wall"},
        {"behind a body", {0, 0, 10}, false, true, false, "Enemy occluded by Other"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        enemy.transform().SetPosition(row.at);
        // Both blockers are set in every row, so none is left standing from the row before.
        wall.SetActive(row.wall);
        other.SetActive(row.other);
        // No step runs between moving the objects and asking, so the physics scene has to be
        // brought up to date by hand; otherwise the probe could be judged against the previous
        // row's colliders.
        engine::PhysicsSystem::Of(t.world).SyncTransforms();
        // Keeps the line counts below to this row alone.
        t.world.log.ClearCaptured();
        EXPECT_EQ(probe->IsInView(*t.Find("Camera"), enemy), row.visible);
        // A visible body must log nothing at all, whereas a hidden one must log its reason exactly
        // once.
        if (row.line[0])
            EXPECT_EQ(t.world.log.Count(row.line), 1);
        else
            EXPECT_TRUE(t.world.log.Lines().empty());
    }
}

}  // namespace

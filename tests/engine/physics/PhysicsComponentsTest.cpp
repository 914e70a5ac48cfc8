/*
 * Runs physics and navigation through scene objects instead of calling the low-level world
 * directly. Each test loads a small JSON scene into the fixture's TestWorld, fetches the system
 * that belongs to that world, and then moves, disables, steps or destroys objects to see whether
 * the system follows. Ray and path queries are made without stepping the world first, while
 * trigger call-backs and gravity are observed after steps.
 */
#include <gtest/gtest.h>

#include "engine/navigation/NavigationSystem.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "support/TestWorld.h"

namespace {

using engine::GameObject;

// Counts the trigger call-backs its object gets.
class TriggerCounter : public engine::Behaviour {
public:
    int enters = 0;
    int exits = 0;
    void OnTriggerEnter(engine::Collider&) override { ++enters; }
    void OnTriggerExit(engine::Collider&) override { ++exits; }
};

class PhysicsComponentsTest : public ::testing::Test {
protected:
    // Registered before a test loads its scene, because the JSON names this behaviour by its type
    // string.
    PhysicsComponentsTest() { t.registry.Register<TriggerCounter>("TriggerCounter"); }
    test::TestWorld t;
};

TEST_F(PhysicsComponentsTest, CollidersFollowTheirObjectsAndLeaveWhenInactive) {
    ASSERT_EQ(t.LoadScene(R"({"objects": [
        {"name": "Wall", "layer": 13, "position": [0, 1, 5],
         "components": [{"type": "BoxCollider", "fields": {"size": [4, 2, 1]}}]}]})"),
              "");
    auto& physics = engine::PhysicsSystem::Of(t.world);
    engine::PhysicsHit hit;
    ASSERT_TRUE(physics.Raycast({0, 1, 0}, {0, 0, 1}, 100, engine::kAllLayers, &hit));
    // The wall is 1 m deep around z = 5, so its near face is at 4.5.
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    EXPECT_EQ(hit.transform, &t.Find("Wall")->transform());
    EXPECT_FALSE(physics.Raycast({0, 1, 0}, {0, 0, 1}, 100, engine::LayerBit(0)));

    // Moved in code: the next query sees the new place without a physics step.
    t.Find("Wall")->transform().SetPosition({0, 1, 9});
    ASSERT_TRUE(physics.Raycast({0, 1, 0}, {0, 0, 1}, 100, engine::kAllLayers, &hit));
    EXPECT_NEAR(hit.distance, 8.5f, 1e-3f);

    // Deactivating has to take effect at once too: no step runs before the next ray.
    t.Find("Wall")->SetActive(false);
    EXPECT_FALSE(physics.Raycast({0, 1, 0}, {0, 0, 1}, 100, engine::kAllLayers));
}

TEST_F(PhysicsComponentsTest, TriggerCallbacksReachBothObjectsOnceEach) {
    ASSERT_EQ(t.LoadScene(R"({"objects": [
        {"name": "Zone", "components": [
            {"type": "BoxCollider", "fields": {"size": [2, 2, 2], "isTrigger": true}},
            {"type": "TriggerCounter"}]},
        {"name": "Walker", "position": [10, 0, 0], "components": [
            {"type": "SphereCollider", "fields": {"radius": 0.5}},
            {"type": "Rigidbody", "fields": {"isKinematic": true, "useGravity": false}},
            {"type": "TriggerCounter"}]}]})"),
              "");
    auto* zone = t.Find("Zone")->GetComponent<TriggerCounter>();
    auto* walker = t.Find("Walker")->GetComponent<TriggerCounter>();
    // The walker starts 10 m away and the zone reaches 1 m from the origin, so these steps pass
    // without contact.
    t.world.Step(3);
    t.Find("Walker")->transform().SetPosition({0, 0, 0});
    // The walker stays inside for all ten steps, yet each side may count a single enter.
    t.world.Step(10);
    EXPECT_EQ(zone->enters, 1);
    EXPECT_EQ(walker->enters, 1);
    // The walker pointer must not be used after this; the remaining checks read the zone's
    // counter.
    t.world.Destroy(t.Find("Walker"));
    t.world.Step(5);
    EXPECT_EQ(zone->exits, 1) << "a destroyed visitor leaves the trigger";
    EXPECT_EQ(zone->enters, 1);
}

TEST_F(PhysicsComponentsTest, GravityMovesBodiesAndCanBeSwitchedOff) {
    ASSERT_EQ(t.LoadScene(R"({"objects": [
        {"name": "Falling", "position": [0, 10, 0], "components": [
            {"type": "SphereCollider"}, {"type": "Rigidbody"}]},
        {"name": "Floating", "position": [5, 10, 0], "components": [
            {"type": "SphereCollider"}, {"type": "Rigidbody", "fields": {"useGravity": false}}]}]})"),
              "");
    t.world.Step(60);
    // Default Rigidbody fields leave gravity on; 5 m between the two spheres keeps them from
    // touching.
    EXPECT_LT(t.Find("Falling")->transform().position().y, 6.0f);
    EXPECT_NEAR(t.Find("Floating")->transform().position().y, 10.0f, 1e-3f);
}

TEST_F(PhysicsComponentsTest, NavigationBakesFromMarkedBoxesOnFirstQuery) {
    ASSERT_EQ(t.LoadScene(R"({"objects": [
        {"name": "Floor", "position": [0, -0.5, 0], "components": [
            {"type": "NavMeshSource", "fields": {"size": [40, 1, 40]}}]},
        {"name": "Block", "position": [0, 1, 0], "components": [
            {"type": "NavMeshSource", "fields": {"kind": "Obstacle", "size": [4, 2, 8]}}]}]})"),
              "");
    auto& nav = engine::NavigationSystem::Of(t.world);
    engine::NavMeshPath path;
    // No bake is requested beforehand, so this call has to build the mesh. The floor's top is at y
    // = 0 and the block covers x from -2 to 2 and z from -4 to 4, right across the straight line.
    ASSERT_TRUE(nav.CalculatePath({-8, 0, 0}, {8, 0, 0}, path));
    EXPECT_EQ(path.status, engine::NavMeshPathStatus::PathComplete);
    EXPECT_GE(path.cornerCount(), 3) << "the way goes around the block";
    glm::vec3 two[2];
    // The return value is the full corner count, at least 3 here, even though the buffer holds 2.
    EXPECT_EQ(path.GetCornersNonAlloc(two, 2), path.cornerCount());
    // True means the straight way is blocked; at z = 6 the line passes 2 m clear of the block.
    EXPECT_TRUE(nav.Raycast({-8, 0, 0}, {8, 0, 0}));
    EXPECT_FALSE(nav.Raycast({-8, 0, 6}, {8, 0, 6}));
    // The floor ends at 20 m, so the start is off the mesh. The path still holds the earlier
    // complete result, which the failed call must replace with PathInvalid.
    EXPECT_FALSE(nav.CalculatePath({100, 0, 100}, {8, 0, 0}, path));
    EXPECT_EQ(path.status, engine::NavMeshPathStatus::PathInvalid);
}

}  // namespace

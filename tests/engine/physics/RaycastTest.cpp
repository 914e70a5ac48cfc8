/*
 * Pins down what ray and line queries on a PhysicsWorld report. The RaycastRow fixture lays out
 * boxes on several layers and works out the expected hits independently from the same table, so
 * masks, ranges and distances can be compared with simple arithmetic. The free-standing tests
 * build their own worlds for the cases a row of boxes cannot show: other shapes, triggers, rays
 * that start inside a shape, rotated poses, and ids that are refused or out of date.
 */
#include <algorithm>
#include <cstdint>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/gtc/quaternion.hpp>

#include "engine/physics/PhysicsWorld.h"

namespace engine {
namespace {

ColliderSettings ColliderAt(std::uint64_t userId, int layer, glm::vec3 position) {
    ColliderSettings s;
    s.userId = userId;
    s.layer = layer;
    s.position = position;
    return s;
}

// Gives hits an order-free form for comparison. Duplicates collapse here, so a test that cares
// about one hit per collider must also compare the vector's size.
std::set<std::uint64_t> UserIds(const std::vector<RaycastHit>& hits) {
    std::set<std::uint64_t> ids;
    for (const auto& h : hits) ids.insert(h.userId);
    return ids;
}

// A row of unit boxes along +X, one every 2 m starting at x = 2, on assorted
// layers; the ray from the origin is 15 m long, so the last two lie beyond it.
class RaycastRow : public ::testing::Test {
protected:
    struct Box {
        std::uint64_t userId;
        int layer;
        float x;
    };
    static constexpr float kRayLength = 15.0f;
    const std::vector<Box> boxes_ = {{1, 0, 2},   {2, 3, 4},   {3, 11, 6}, {4, 13, 8}, {5, 20, 10},
                                     {6, 31, 12}, {7, 13, 14}, {8, 0, 16}, {9, 31, 18}};

    void SetUp() override {
        for (const auto& b : boxes_)
            world_.CreateBox(ColliderAt(b.userId, b.layer, {b.x, 0, 0}), glm::vec3(0.5f));
    }

    // A box counts when its layer is in the mask and its near face, half a metre before its
    // centre, is within reach. For LayerBit(0) boxes 1 and 8 match, but the face of box 8 is at
    // 15.5, past 15, which leaves {1}.
    std::set<std::uint64_t> Expected(LayerMask mask) const {
        std::set<std::uint64_t> ids;
        for (const auto& b : boxes_)
            if ((mask & LayerBit(b.layer)) && b.x - 0.5f <= kRayLength) ids.insert(b.userId);
        return ids;
    }

    PhysicsWorld world_;
};

TEST_F(RaycastRow, AllHitsReturnExactlyTheMaskedLayersWithinTheRayLength) {
    const LayerMask masks[] = {
        kAllLayers,
        LayerBit(0),
        LayerBit(31),
        LayerBit(13),
        LayerBit(13) | LayerBit(20),
        LayerBit(11) | LayerBit(31),
        ~LayerBit(0),
        ~LayerBit(31),
        0u,
    };
    // Shared by all masks on purpose: each call has to replace the previous hits, or the counts
    // below would grow from one mask to the next.
    std::vector<RaycastHit> hits;
    for (LayerMask mask : masks) {
        SCOPED_TRACE(testing::Message() << "mask 0x" << std::hex << mask);
        const int n = world_.RaycastAll({0, 0, 0}, {1, 0, 0}, kRayLength, mask, hits);
        EXPECT_EQ(n, static_cast<int>(hits.size()));
        EXPECT_EQ(UserIds(hits), Expected(mask));
        EXPECT_EQ(hits.size(), Expected(mask).size()) << "one hit per collider";
        for (const auto& h : hits) {
            EXPECT_LE(h.distance, kRayLength);
            EXPECT_TRUE(mask & LayerBit(h.layer));
            // Hits are matched to boxes by user id, so the test does not depend on the order in
            // which RaycastAll returns them.
            const Box& box = *std::find_if(boxes_.begin(), boxes_.end(),
                                           [&](const Box& b) { return b.userId == h.userId; });
            EXPECT_EQ(h.layer, box.layer);
            EXPECT_NEAR(h.distance, box.x - 0.5f, 1e-3f);
            EXPECT_NEAR(h.point.x, box.x - 0.5f, 1e-3f);
            EXPECT_NEAR(h.normal.x, -1.0f, 1e-3f);
            EXPECT_FALSE(h.hasRigidBody);
            EXPECT_FALSE(h.isTrigger);
        }
    }
}

// Several masks match more than one box, and the closest must win: layer 13 holds boxes 4 and 7,
// at x = 8 and x = 14, so 4 is expected. Layer 5 holds none, and its user id of 0 is never
// compared.
TEST_F(RaycastRow, NearestHitHonoursTheMask) {
    struct Case {
        LayerMask mask;
        bool hit;
        std::uint64_t userId;
    };
    const Case cases[] = {
        {kAllLayers, true, 1},   {LayerBit(13), true, 4},
        {LayerBit(31), true, 6}, {LayerBit(20) | LayerBit(31), true, 5},
        {LayerBit(5), false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "mask 0x" << std::hex << c.mask);
        RaycastHit hit;
        ASSERT_EQ(world_.Raycast({0, 0, 0}, {1, 0, 0}, kRayLength, c.mask, &hit), c.hit);
        if (c.hit) {
            EXPECT_EQ(hit.userId, c.userId);
        }
    }
}

TEST_F(RaycastRow, DirectionNeedNotBeUnitAndZeroDirectionHitsNothing) {
    std::vector<RaycastHit> hits;
    // The ray length is in metres whatever the direction's length. Scaled by 7 the ray would reach
    // 105 m and find all 9 boxes instead of 7.
    EXPECT_EQ(world_.RaycastAll({0, 0, 0}, {7, 0, 0}, kRayLength, kAllLayers, hits), 7);
    RaycastHit hit;
    ASSERT_TRUE(world_.Raycast({0, 0, 0}, {0.25f, 0, 0}, kRayLength, kAllLayers, &hit));
    // Also in metres: counted in steps of the 0.25 long direction, the face at 1.5 would come out
    // as 6.
    EXPECT_NEAR(hit.distance, 1.5f, 1e-3f);
    // A zero direction cannot be normalised, so it has to give no hits rather than NaN results; a
    // zero length gives none either.
    EXPECT_EQ(world_.RaycastAll({0, 0, 0}, {0, 0, 0}, kRayLength, kAllLayers, hits), 0);
    EXPECT_FALSE(world_.Raycast({0, 0, 0}, {0, 0, 0}, kRayLength, kAllLayers));
    EXPECT_EQ(world_.RaycastAll({0, 0, 0}, {1, 0, 0}, 0.0f, kAllLayers, hits), 0);
    EXPECT_EQ(world_.RaycastAll({0, 0, 0}, {1, 0, 0}, std::numeric_limits<float>::infinity(),
                                kAllLayers, hits),
              9)
        << "an endless ray sees the whole row";
}

TEST_F(RaycastRow, LinecastSeesOnlyTheSegment) {
    RaycastHit hit;
    ASSERT_TRUE(world_.Linecast({0, 0, 0}, {5, 0, 0}, kAllLayers, &hit));
    EXPECT_EQ(hit.userId, 1u);
    // The same row from the other end: the segment's direction runs from its first point to its
    // second, so the face met first is the far side of the box at x = 4.
    ASSERT_TRUE(world_.Linecast({5, 0, 0}, {0, 0, 0}, kAllLayers, &hit));
    EXPECT_EQ(hit.userId, 2u) << "from x = 5 the box at x = 4 is nearest";
    EXPECT_NEAR(hit.point.x, 4.5f, 1e-3f);
    // Stops 0.1 m before the first face at x = 1.5.
    EXPECT_FALSE(world_.Linecast({0, 0, 0}, {1.4f, 0, 0}, kAllLayers));
    EXPECT_FALSE(world_.Linecast({0, 2, 0}, {20, 2, 0}, kAllLayers)) << "passes above the row";
    // Both ends coincide, so there is no direction to cast along and nothing is hit.
    EXPECT_FALSE(world_.Linecast({0, 0, 0}, {0, 0, 0}, kAllLayers));
    // Boxes 6 and 9 are both on layer 31 and within the 20 m; the nearer one is reported.
    EXPECT_TRUE(world_.Linecast({0, 0, 0}, {20, 0, 0}, LayerBit(31), &hit));
    EXPECT_EQ(hit.userId, 6u);
}

TEST_F(RaycastRow, CollidersOutOfTheWorldAreNotHitAndPosesMoveThem) {
    std::vector<RaycastHit> hits;
    // Ids were handed out in creation order; find the first box's by its hit.
    RaycastHit first;
    ASSERT_TRUE(world_.Raycast({0, 0, 0}, {1, 0, 0}, kRayLength, kAllLayers, &first));
    // Taking a collider out of the world does not destroy it: the same id is used below to put it
    // back and move it.
    world_.RemoveFromWorld(first.collider);
    EXPECT_FALSE(world_.IsInWorld(first.collider));
    world_.RaycastAll({0, 0, 0}, {1, 0, 0}, kRayLength, kAllLayers, hits);
    EXPECT_EQ(UserIds(hits).count(1), 0u);

    world_.AddToWorld(first.collider);
    // The box is now centred 5 m up, so the row's ray along X misses it, while a ray straight up
    // meets its underside at 5 - 0.5 = 4.5.
    world_.SetPose(first.collider, {0, 5, 0}, glm::quat(1, 0, 0, 0));
    world_.RaycastAll({0, 0, 0}, {1, 0, 0}, kRayLength, kAllLayers, hits);
    EXPECT_EQ(UserIds(hits).count(1), 0u) << "moved away from the ray";
    RaycastHit hit;
    ASSERT_TRUE(world_.Raycast({0, 0, 0}, {0, 1, 0}, 10.0f, kAllLayers, &hit));
    EXPECT_EQ(hit.userId, 1u);
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
}

// A surface exactly at the end of the ray is hit; one a centimetre past it is not.
TEST(Raycast, SurfaceAtTheEndOfTheRayCounts) {
    PhysicsWorld world;
    world.CreateBox(ColliderAt(1, 0, {0, 0, 10}), glm::vec3(1.0f));               // face at z = 9
    world.CreateSphere(ColliderAt(2, 0, {10, 0, 10}), 1.0f);                      // z = 9
    world.CreateCapsule(ColliderAt(3, 0, {20, 0, 10}), 0.5f, 2.0f);               // z = 9.5
    const glm::vec3 quad[] = {{29, -1, 9}, {31, -1, 9}, {31, 1, 9}, {29, 1, 9}};  // z = 9
    const std::uint32_t quadIndices[] = {0, 1, 2, 0, 2, 3};
    // The edges of these triangles give a normal towards +Z, away from the ray's origin. The loop
    // still expects -Z, so a mesh hit reports the normal that faces the ray.
    world.CreateMesh(ColliderAt(4, 0, {0, 0, 0}), quad, quadIndices);

    struct Case {
        float x;
        float surface;
    };
    const Case cases[] = {{0, 9}, {10, 9}, {20, 9.5f}, {30, 9}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "target at x = " << c.x);
        const glm::vec3 origin(c.x, 0, 0);
        RaycastHit hit;
        EXPECT_TRUE(world.Raycast(origin, {0, 0, 1}, c.surface, kAllLayers, &hit));
        EXPECT_NEAR(hit.distance, c.surface, 1e-3f);
        EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);
        EXPECT_TRUE(world.Raycast(origin, {0, 0, 1}, c.surface + 0.01f, kAllLayers));
        // Together with the two checks above this brackets the range to a centimetre: for the box,
        // lengths 9 and 9.01 hit and 8.99 does not.
        EXPECT_FALSE(world.Raycast(origin, {0, 0, 1}, c.surface - 0.01f, kAllLayers));
        std::vector<RaycastHit> hits;
        EXPECT_EQ(world.RaycastAll(origin, {0, 0, 1}, c.surface, kAllLayers, hits), 1);
        EXPECT_TRUE(world.Linecast(origin, origin + glm::vec3(0, 0, c.surface), kAllLayers));
    }
}

TEST(Raycast, TriggersAreHitUnlessIgnored) {
    PhysicsWorld world;
    // The trigger stands in front of the solid box, so whichever is reported as nearest shows
    // whether triggers took part.
    ColliderSettings trigger = ColliderAt(1, 0, {0, 0, 3});
    trigger.isTrigger = true;
    world.CreateBox(trigger, glm::vec3(0.5f));
    world.CreateBox(ColliderAt(2, 0, {0, 0, 6}), glm::vec3(0.5f));

    std::vector<RaycastHit> hits;
    world.RaycastAll({0, 0, 0}, {0, 0, 1}, 10, kAllLayers, hits);
    ASSERT_EQ(UserIds(hits), (std::set<std::uint64_t>{1, 2}));
    for (const auto& h : hits) EXPECT_EQ(h.isTrigger, h.userId == 1);
    world.RaycastAll({0, 0, 0}, {0, 0, 1}, 10, kAllLayers, hits, TriggerQuery::Ignore);
    EXPECT_EQ(UserIds(hits), (std::set<std::uint64_t>{2}));

    RaycastHit hit;
    ASSERT_TRUE(world.Raycast({0, 0, 0}, {0, 0, 1}, 10, kAllLayers, &hit));
    EXPECT_EQ(hit.userId, 1u);
    // With triggers ignored the ray passes through to the solid box behind, instead of stopping at
    // the trigger with no result.
    ASSERT_TRUE(world.Raycast({0, 0, 0}, {0, 0, 1}, 10, kAllLayers, &hit, TriggerQuery::Ignore));
    EXPECT_EQ(hit.userId, 2u);
}

// Each ray starts at the centre of a box, a sphere or a capsule. Neither the enclosing shape nor
// its far side, met on the way out, may be reported.
TEST(Raycast, RayStartingInsideAShapeDoesNotHitIt) {
    PhysicsWorld world;
    world.CreateBox(ColliderAt(1, 0, {0, 0, 0}), glm::vec3(1.0f));
    world.CreateSphere(ColliderAt(2, 0, {10, 0, 0}), 1.0f);
    world.CreateCapsule(ColliderAt(3, 0, {20, 0, 0}), 0.5f, 2.0f);
    world.CreateBox(ColliderAt(4, 0, {0, 0, 5}), glm::vec3(0.5f));
    std::vector<RaycastHit> hits;
    for (float x : {0.0f, 10.0f, 20.0f}) {
        // The 3 m length stops short of the fourth collider, whose face is at z = 4.5, so any hit
        // would come from the shape around the origin.
        world.RaycastAll({x, 0, 0}, {0, 0, 1}, 3.0f, kAllLayers, hits);
        EXPECT_TRUE(hits.empty()) << "x = " << x;
    }
    // Long enough to reach the fourth box: starting inside one collider must not hide those beyond
    // it.
    world.RaycastAll({0, 0, 0}, {0, 0, 1}, 10.0f, kAllLayers, hits);
    EXPECT_EQ(UserIds(hits), (std::set<std::uint64_t>{4}));
}

TEST(Raycast, MeshReportsOneHitPerColliderAtItsNearestFace) {
    PhysicsWorld world;
    // Two parallel squares in one mesh, at y = 0 and y = 2, seen from above.
    const glm::vec3 v[] = {{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1},
                           {-1, 2, -1}, {1, 2, -1}, {1, 2, 1}, {-1, 2, 1}};
    const std::uint32_t idx[] = {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7};
    // The vertices are relative to the collider's position, so both squares end up centred on x =
    // 5.
    const ColliderId mesh = world.CreateMesh(ColliderAt(9, 0, {5, 0, 0}), v, idx);
    ASSERT_FALSE(mesh.IsNull());
    std::vector<RaycastHit> hits;
    // The ray passes both squares, and at their centres it runs through the diagonal shared by two
    // triangles, yet one hit is expected. From y = 10 to the upper square at y = 2 is 8 m.
    ASSERT_EQ(world.RaycastAll({5, 10, 0}, {0, -1, 0}, 20, kAllLayers, hits), 1);
    EXPECT_EQ(hits[0].collider, mesh);
    EXPECT_NEAR(hits[0].distance, 8.0f, 1e-3f);
    EXPECT_NEAR(hits[0].normal.y, 1.0f, 1e-3f);
    // From below the nearest face is the lower square, its normal facing the ray.
    ASSERT_EQ(world.RaycastAll({5, -3, 0}, {0, 1, 0}, 20, kAllLayers, hits), 1);
    EXPECT_NEAR(hits[0].distance, 3.0f, 1e-3f);
    EXPECT_NEAR(hits[0].normal.y, -1.0f, 1e-3f);
}

TEST(Raycast, PoseRotatesTheShapeAndItsCenterOffset) {
    PhysicsWorld world;
    ColliderSettings s = ColliderAt(1, 0, {0, 0, 0});
    s.center = {0, 0, 4};  // 4 m ahead of the owner along its local +Z
    s.rotation = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));  // local +Z -> world +X
    const ColliderId id = world.CreateBox(s, {0.5f, 0.5f, 1.5f});
    RaycastHit hit;
    // Turned, the 3 m long side lies along X: the near face is at x = 4 - 1.5.
    ASSERT_TRUE(world.Raycast({0, 0, 0}, {1, 0, 0}, 10, kAllLayers, &hit));
    EXPECT_NEAR(hit.distance, 2.5f, 1e-3f);
    // Without the rotation the box would lie on this ray, with its near face at z = 2.5.
    EXPECT_FALSE(world.Raycast({0, 0, 0}, {0, 0, 1}, 10, kAllLayers));
    glm::vec3 p;
    glm::quat q;
    ASSERT_TRUE(world.GetPose(id, p, q));
    EXPECT_EQ(p, glm::vec3(0.0f)) << "the owner's pose, not the shape's";
}

// A capsule 3 m tall with a 0.5 m radius: hemispheres centred 1 m above and
// below its middle.
TEST(Raycast, CapsuleSidesAndCapsAreHitWhereTheyAre) {
    struct Case {
        std::string name;
        bool lying;  // turned to lie along X
        glm::vec3 origin, direction;
        bool hit;
        float distance;
        glm::vec3 normal;
    };
    // The third argument of CreateCapsule is the whole height, caps included, so the tips are 1.5
    // m from the middle. For the shoulder, y = 1.3 is 0.3 above the cap's centre; the surface
    // there is sqrt(0.25 - 0.09) = 0.4 out, giving distance 4.6 and normal (-0.4, 0.3) / 0.5. The
    // diagonal ray aims at that centre, 3 * sqrt(2) away, and stops one radius earlier.
    const Case cases[] = {
        {"side", false, {-5, 0, 0}, {1, 0, 0}, true, 4.5f, {-1, 0, 0}},
        {"top", false, {0, 5, 0}, {0, -1, 0}, true, 3.5f, {0, 1, 0}},
        {"bottom", false, {0, -5, 0}, {0, 1, 0}, true, 3.5f, {0, -1, 0}},
        {"shoulder of the top cap", false, {-5, 1.3f, 0}, {1, 0, 0}, true, 4.6f, {-0.8f, 0.6f, 0}},
        {"just above", false, {-5, 1.55f, 0}, {1, 0, 0}, false, 0, {}},
        {"beside", false, {-5, 0, 0.55f}, {1, 0, 0}, false, 0, {}},
        {"lying, from above", true, {0.7f, 5, 0}, {0, -1, 0}, true, 4.5f, {0, 1, 0}},
        {"lying, end on", true, {-5, 0, 0}, {1, 0, 0}, true, 3.5f, {-1, 0, 0}},
        {"diagonal at the top cap's centre",
         false,
         {-3, 4, 0},
         {1, -1, 0},
         true,
         3 * std::sqrt(2.0f) - 0.5f,
         {-0.70710678f, 0.70710678f, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsWorld world;
        ColliderSettings s = ColliderAt(1, 0, {0, 0, 0});
        // A quarter turn about Z lays the capsule's long axis, local Y, along X.
        if (c.lying) s.rotation = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1));
        world.CreateCapsule(s, 0.5f, 3.0f);
        RaycastHit hit;
        ASSERT_EQ(world.Raycast(c.origin, c.direction, 20, kAllLayers, &hit), c.hit);
        if (!c.hit) continue;
        EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
        EXPECT_NEAR(glm::distance(hit.normal, c.normal), 0.0f, 1e-3f);
        // Distance and point must agree: walking the reported distance along the normalised
        // direction has to end at the reported point.
        EXPECT_NEAR(glm::distance(hit.point, c.origin + glm::normalize(c.direction) * c.distance),
                    0.0f, 1e-3f);
    }
}

TEST(Raycast, RefusesBadShapesAndStaleIdsAreHarmless) {
    PhysicsWorld world;
    // Layers run from 0 to 31, one per bit of the mask, so 32 and -1 are refused with a null id.
    EXPECT_TRUE(world.CreateBox(ColliderAt(1, 32, {}), glm::vec3(1)).IsNull());
    EXPECT_TRUE(world.CreateBox(ColliderAt(1, -1, {}), glm::vec3(1)).IsNull());
    EXPECT_TRUE(world.CreateSphere(ColliderAt(1, 0, {}), 0.0f).IsNull());
    const glm::vec3 v[] = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
    const std::uint32_t outOfRange[] = {0, 1, 3};
    const std::uint32_t partial[] = {0, 1};
    // Index 3 points past the three vertices, and two indices do not make a triangle.
    EXPECT_TRUE(world.CreateMesh(ColliderAt(1, 0, {}), v, outOfRange).IsNull());
    EXPECT_TRUE(world.CreateMesh(ColliderAt(1, 0, {}), v, partial).IsNull());
    // Refused shapes must not leave a half-made collider behind.
    EXPECT_EQ(world.ColliderCount(), 0u);

    const ColliderId a = world.CreateSphere(ColliderAt(1, 0, {}), 1.0f);
    world.DestroyCollider(a);
    const ColliderId b = world.CreateSphere(ColliderAt(2, 0, {0, 0, 5}), 1.0f);
    EXPECT_EQ(a.index, b.index) << "slot reused";
    // Both ids have the same index, so telling them apart must depend on more than the slot
    // number.
    EXPECT_FALSE(world.IsValid(a));
    world.SetPose(a, {0, 0, 0}, glm::quat(1, 0, 0, 0));  // must not move b
    world.RemoveFromWorld(a);
    RaycastHit hit;
    // Either stale call acting on the reused slot would show up here: moved to the origin, b would
    // enclose the ray's start and not be hit, and removed, it would be gone. Untouched, its
    // surface is at 5 - 1 = 4 m.
    ASSERT_TRUE(world.Raycast({0, 0, 0}, {0, 0, 1}, 10, kAllLayers, &hit));
    EXPECT_EQ(hit.userId, 2u);
    EXPECT_NEAR(hit.distance, 4.0f, 1e-3f);
    EXPECT_EQ(world.ColliderCount(), 1u);
}

}  // namespace
}  // namespace engine

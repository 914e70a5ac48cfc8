/*
 * Bakes navigation meshes from small scenes of floors, walls and ramps and compares path,
 * sampling, raycast and triangle queries with distances worked out by hand. The fixture's tests
 * share one mesh of the wall-and-pen scene, baked once for the suite, so a test must not rebake or
 * alter it. The other tests build their own input and bake it before querying, apart from the one
 * that queries an unbaked mesh. Path checks look at the status, the corner count and the summed
 * length of the legs, since the exact corners depend on the bake.
 */
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/glm.hpp>

#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshTestScenes.h"

namespace engine {
namespace {

// Drops y, because the baked surface may lie slightly above the floor and that offset should not
// count as an error. The y of each vec2 holds world z.
float Flat(const glm::vec3& a, const glm::vec3& b) {
    return glm::distance(glm::vec2(a.x, a.z), glm::vec2(b.x, b.z));
}

// Whether the plan-view segment p-q crosses the rectangle [lo, hi] (X, Z).
bool SegmentCrossesRect(glm::vec2 p, glm::vec2 q, glm::vec2 lo, glm::vec2 hi) {
    // t0..t1 is the part of the segment still inside the rectangle, as fractions of p-q, and each
    // axis narrows it. From (-5, 0) to (5, 0) against x -1..1 the X axis leaves 0.4..0.6, so the
    // segment crosses.
    float t0 = 0.0f, t1 = 1.0f;
    const glm::vec2 d = q - p;
    for (int axis = 0; axis < 2; ++axis) {
        // A segment parallel to this axis' edges would divide by almost zero. It either lies
        // between them for its whole length, and the axis sets no limit, or it misses the
        // rectangle.
        if (std::abs(d[axis]) < 1e-9f) {
            if (p[axis] < lo[axis] || p[axis] > hi[axis]) return false;
            continue;
        }
        float a = (lo[axis] - p[axis]) / d[axis];
        float b = (hi[axis] - p[axis]) / d[axis];
        // With a negative direction the far edge is met first, so the two fractions are put in
        // order before clipping.
        if (a > b) std::swap(a, b);
        t0 = std::max(t0, a);
        t1 = std::min(t1, b);
        // Only an empty range is a miss. A segment that merely touches an edge or a corner leaves
        // t0 == t1 and counts as crossing.
        if (t0 > t1) return false;
    }
    return true;
}

class NavMeshQueries : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        mesh_ = new NavMesh();
        std::string error;
        // ASSERT_TRUE returns from the function on failure, which is allowed here because the
        // function returns void. The error text that Bake fills in goes into the report.
        ASSERT_TRUE(mesh_->Bake(test::WallAndPen(), &error)) << error;
    }
    static void TearDownTestSuite() {
        delete mesh_;
        mesh_ = nullptr;
    }
    static NavMesh* mesh_;
};
NavMesh* NavMeshQueries::mesh_ = nullptr;

TEST_F(NavMeshQueries, PathAroundAWallIsCompleteAndGoesRoundIt) {
    const glm::vec3 from(-5, 0, 0), to(5, 0, 0);
    glm::vec3 corners[32];
    int count = 0;
    ASSERT_EQ(mesh_->CalculatePath(from, to, corners, 32, count), PathStatus::Complete);
    // Start, end and at least one turn: two corners alone would be the straight line through the
    // wall.
    ASSERT_GE(count, 3);
    EXPECT_LT(Flat(corners[0], from), 0.01f);
    EXPECT_LT(Flat(corners[count - 1], to), 0.01f);
    float length = 0.0f;
    for (int i = 0; i + 1 < count; ++i) {
        length += glm::distance(corners[i], corners[i + 1]);
        // The rectangle is the wall itself, without the clear band around it, so a leg that runs
        // along the band's edge does not count as a crossing.
        EXPECT_FALSE(SegmentCrossesRect({corners[i].x, corners[i].z},
                                        {corners[i + 1].x, corners[i + 1].z}, {-1, -8}, {1, 8}))
            << "leg " << i << " cuts through the wall";
    }
    // Round the end of the wall, past both its corners (-1, 8) and (1, 8), and
    // not much wider than the agent's radius needs.
    EXPECT_GT(length, 2.0f * std::sqrt(4.0f * 4.0f + 8.0f * 8.0f) + 2.0f);
    // The lower limit is two legs of 4 by 8 m plus the 2 m across the wall's end, about 19.9 m.
    // The upper one takes legs of 3.5 by 9.5 m plus 4 m, about 24.2 m, which leaves room for
    // corners set further out.
    EXPECT_LT(length, 2.0f * std::sqrt(3.5f * 3.5f + 9.5f * 9.5f) + 4.0f);
    for (int i = 0; i < count; ++i) EXPECT_TRUE(mesh_->IsOnNavMesh(corners[i], 0.05f)) << i;
}

TEST_F(NavMeshQueries, PathIntoAClosedPenIsPartialAndEndsShortOfTheTarget) {
    const glm::vec3 target(10, 0, 10);
    // Without this, a target that is off the mesh could be mistaken for one that is merely out of
    // reach.
    ASSERT_TRUE(mesh_->IsOnNavMesh(target, 0.1f)) << "the yard inside is walkable";
    glm::vec3 corners[32];
    int count = 0;
    ASSERT_EQ(mesh_->CalculatePath({15, 0, 15}, target, corners, 32, count), PathStatus::Partial);
    ASSERT_GE(count, 1);
    // count is the length of the whole path and may exceed the buffer, so the index is clamped to
    // what was copied.
    const glm::vec3 last = corners[std::min(count, 32) - 1];
    EXPECT_GT(Flat(last, target), 2.0f);
    // The pen's outer faces are 2.4 m from its centre, so being further than that on either axis
    // means outside. With the 0.5 m agent radius the nearest reachable point is about 2.9 m away,
    // between the limits of 2 and 3.5 m.
    EXPECT_TRUE(std::abs(last.x - 10) > 2.4f || std::abs(last.z - 10) > 2.4f)
        << "ends outside the pen";
    EXPECT_LT(Flat(last, target), 3.5f) << "at the reachable point nearest the target";

    // From inside the pen everything inside is reachable.
    EXPECT_EQ(mesh_->CalculatePath({9, 0, 9}, {11, 0, 11}, corners, 32, count),
              PathStatus::Complete);
}

TEST_F(NavMeshQueries, PathFromOffTheMeshIsInvalid) {
    struct Case {
        std::string name;
        glm::vec3 from, to;
    };
    // The floor ends at 20 m, so x = 30 and x = -30 lie well beyond it. The origin is 1 m inside
    // the wall's faces, and y = 4 is far above the floor.
    const Case cases[] = {
        {"start beyond the floor", {30, 0, 0}, {5, 0, 0}},
        {"start inside the wall", {0, 0, 0}, {5, 0, 0}},
        {"start high above the floor", {5, 4, 5}, {-5, 0, 5}},
        {"target beyond the floor", {5, 0, 5}, {-30, 0, 5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        glm::vec3 corners[8];
        // Starts at -1 so that the 0 expected below must have been written by CalculatePath.
        int count = -1;
        EXPECT_EQ(mesh_->CalculatePath(c.from, c.to, corners, 8, count), PathStatus::Invalid);
        EXPECT_EQ(count, 0);
    }
    // Standing against the wall, inside the band the bake keeps clear, still counts as on it.
    glm::vec3 corners[8];
    int count = 0;
    // The wall's face is at x = 1 and the mesh begins near 1.5, so this start is about 0.3 m off
    // the mesh and must be snapped onto it.
    EXPECT_EQ(mesh_->CalculatePath({1.2f, 0, 0}, {5, 0, 0}, corners, 8, count),
              PathStatus::Complete);
}

TEST_F(NavMeshQueries, SamplePositionFindsTheNearestPointOnTheMesh) {
    glm::vec3 p;
    ASSERT_TRUE(mesh_->SamplePosition({5, 0, 5}, 0.1f, p));
    EXPECT_LT(Flat(p, {5, 0, 5}), 1e-4f);
    EXPECT_NEAR(p.y, 0.0f, 0.2f) << "the surface floats a little above the floor";
    // Even a zero radius must accept a point on the floor, although the surface may float above
    // it.
    EXPECT_TRUE(mesh_->IsOnNavMesh({5, 0, 5}, 0.0f));

    // 0.2 m from the wall: off the mesh (kept clear by the agent's 0.5 m radius).
    EXPECT_FALSE(mesh_->IsOnNavMesh({1.2f, 0, 0}, 0.1f));
    // A 1 m radius reaches the mesh from here, where 0.1 m did not. The nearest point lies
    // straight out from the wall's face, at 1 + 0.5 = 1.5 on x with z unchanged.
    ASSERT_TRUE(mesh_->SamplePosition({1.2f, 0, 0}, 1.0f, p));
    EXPECT_NEAR(p.x, 1.5f, 0.3f);
    EXPECT_NEAR(p.z, 0.0f, 0.01f);

    EXPECT_FALSE(mesh_->IsOnNavMesh({0, 0, 0}, 0.5f)) << "in the wall";
    // The top is flat, but the wall was added as an obstacle and not as walkable geometry, so no
    // mesh is expected on it.
    EXPECT_FALSE(mesh_->IsOnNavMesh({0, 2, 0}, 0.5f)) << "on top of the wall";
    EXPECT_FALSE(mesh_->IsOnNavMesh({25, 0, 0}, 1.0f)) << "beyond the floor";
    EXPECT_FALSE(mesh_->IsOnNavMesh({5, 1.5f, 5}, 0.5f)) << "too high above it";
}

TEST_F(NavMeshQueries, RaycastIsBlockedByTheEdgesOfTheMesh) {
    glm::vec3 hit;
    // Raycast returns true when the way is blocked. The ray runs at z = -12, past the wall's end
    // at z = -8, so "below" is meant in plan and not in height.
    EXPECT_FALSE(mesh_->Raycast({-5, 0, -12}, {5, 0, -12}, &hit)) << "passes below the wall";
    // An unblocked ray still writes hit, and sets it to the ray's end.
    EXPECT_LT(Flat(hit, {5, 0, -12}), 1e-4f);

    ASSERT_TRUE(mesh_->Raycast({-5, 0, 0}, {5, 0, 0}, &hit));
    EXPECT_NEAR(hit.x, -1.5f, 0.3f) << "stops at the clear band before the wall";
    EXPECT_NEAR(hit.z, 0.0f, 0.01f);

    ASSERT_TRUE(mesh_->Raycast({30, 0, 0}, {5, 0, 0}, &hit)) << "a start off the mesh";
    // A ray that starts off the mesh counts as blocked at once, and hit is the unchanged start
    // point.
    EXPECT_EQ(hit, glm::vec3(30, 0, 0));
}

// A platform (walkable box, 4 x 4 m) east of the start, reached by a step or
// a ramp; the agent climbs 0.4 m and walks slopes up to 45 degrees.
TEST(NavMeshPath, StepsAndSlopesWithinTheAgentsLimitsAreClimbed) {
    struct Case {
        std::string name;
        float height;
        float rampDegrees;  // 0: no ramp, the platform's side is a step
        PathStatus expected;
    };
    // Each pair lies on both sides of one limit: 0.3 and 0.8 m around the 0.4 m climb, 30 and 60
    // degrees around the 45 degree slope. The ramps lead to 1.5 m, too high to step onto, so only
    // the slope decides.
    const Case cases[] = {
        {"low step", 0.3f, 0, PathStatus::Complete},
        {"high step", 0.8f, 0, PathStatus::Partial},
        {"gentle ramp", 1.5f, 30, PathStatus::Complete},
        {"steep ramp", 1.5f, 60, PathStatus::Partial},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NavMeshInput in;
        test::AddFloor(in.walkable, 15, 15);
        // AddBox takes a centre and half sizes, so the box stands on the floor with its top at
        // c.height and covers x 6..10, z -2..2.
        in.walkable.AddBox({8, c.height * 0.5f, 0}, {2, c.height * 0.5f, 2});
        if (c.rampDegrees > 0) {
            // The ramp's foot lies height / tan(angle) in front of the platform's side at x = 6.
            // For 1.5 m that gives x0 = 3.40 at 30 degrees and 5.13 at 60.
            const float x0 = 6.0f - c.height / std::tan(glm::radians(c.rampDegrees));
            // Both triangles are wound counter-clockwise seen from above, like the floor's, so
            // their normals point up.
            in.walkable.AddTriangle({x0, 0, -2}, {x0, 0, 2}, {6, c.height, 2});
            in.walkable.AddTriangle({x0, 0, -2}, {6, c.height, 2}, {6, c.height, -2});
        }
        NavMesh mesh;
        std::string error;
        ASSERT_TRUE(mesh.Bake(in, &error)) << error;
        const glm::vec3 top(8, c.height, 0);
        // Holds for every case, so a Partial result comes from the way up and not from a missing
        // surface on top.
        ASSERT_TRUE(mesh.IsOnNavMesh(top, 0.1f)) << "the platform's top is walkable";
        glm::vec3 corners[16];
        int count = 0;
        EXPECT_EQ(mesh.CalculatePath({-5, 0, 0}, top, corners, 16, count), c.expected);
        ASSERT_GT(count, 0);
        // Measured in 3D, so a path that ends on the floor beside the platform does not pass for
        // one that reached the top.
        const float reached = glm::distance(corners[std::min(count, 16) - 1], top);
        if (c.expected == PathStatus::Complete)
            EXPECT_LT(reached, 0.2f);
        else
            EXPECT_GT(reached, 1.0f);
    }
}

TEST(NavMeshPath, TakesTheShorterWayThroughAWallWithTwoGaps) {
    // A wall along z at x = 0 with a gap at z 3..5 and another at z -18..-15.
    NavMeshInput in;
    test::AddFloor(in.walkable, 20, 20);
    test::AddWall(in.obstacles, -0.25f, -20, 0.25f, -18);
    test::AddWall(in.obstacles, -0.25f, -15, 0.25f, 3);
    test::AddWall(in.obstacles, -0.25f, 5, 0.25f, 20);
    NavMesh mesh;
    ASSERT_TRUE(mesh.Bake(in));
    struct Case {
        glm::vec3 from, to;
        float shortest;  // through the nearer gap's centre
    };
    // Each length is two equal legs to the centre of the nearer gap. From (-5, 0) to the gap
    // centre at z = 4 is 5 by 4 m, 12.8 m in all, while the gap at z = -16.5 would take about 34.5
    // m.
    const Case cases[] = {
        {{-5, 0, 0}, {5, 0, 0}, 2 * std::sqrt(25.0f + 16.0f)},
        {{-5, 0, -14}, {5, 0, -14}, 2 * std::sqrt(25.0f + 6.25f)},
        {{-15, 0, 10}, {15, 0, 10}, 2 * std::sqrt(225.0f + 36.0f)},
    };
    for (const auto& c : cases) {
        glm::vec3 corners[32];
        int count = 0;
        ASSERT_EQ(mesh.CalculatePath(c.from, c.to, corners, 32, count), PathStatus::Complete);
        float length = 0;
        for (int i = 0; i + 1 < count; ++i) length += glm::distance(corners[i], corners[i + 1]);
        // The 5% covers detours around the wall's ends but is far too little for the other gap. A
        // path may also cut closer than the centre, so the lower limit below is only the straight
        // distance.
        EXPECT_LT(length, c.shortest * 1.05f) << "from " << c.from.z;
        EXPECT_GE(length, glm::distance(c.from, c.to));
    }
}

TEST(NavMeshPath, DoesNotRunIntoADeadEndThatFacesTheTarget) {
    // A cup of walls open towards the start, its bottom between start and target.
    NavMeshInput in;
    test::AddFloor(in.walkable, 20, 20);
    // The cup's bottom; the two walls below are its arms. The straight line from start to target
    // enters the open side and ends at this wall.
    test::AddWall(in.obstacles, 2, -6.25f, 2.5f, 6.25f);
    test::AddWall(in.obstacles, -2, 5.75f, 2, 6.25f);
    test::AddWall(in.obstacles, -2, -6.25f, 2, -5.75f);
    NavMesh mesh;
    ASSERT_TRUE(mesh.Bake(in));
    glm::vec3 corners[32];
    int count = 0;
    ASSERT_EQ(mesh.CalculatePath({-5, 0, 0}, {6, 0, 0}, corners, 32, count), PathStatus::Complete);
    float length = 0;
    for (int i = 0; i + 1 < count; ++i) length += glm::distance(corners[i], corners[i + 1]);
    // Round the cup's outer corners (-2.5, 6.75) and (3, 6.75): about 20.1 m.
    EXPECT_LT(length, 21.5f);
    // The inner faces are at x = 2 and z = -5.75 and 5.75, so a corner within these limits means
    // the path went into the cup.
    for (int i = 0; i < count; ++i)
        EXPECT_FALSE(corners[i].x > -2 && corners[i].x < 2 && std::abs(corners[i].z) < 5.75f)
            << "corner " << i << " inside the cup";
}

TEST(NavMeshPath, AnObstacleLowerThanAStepStillBlocks) {
    NavMeshInput in;
    test::AddFloor(in.walkable, 10, 10);
    // The kerb is lower than the 0.4 m the agent can climb, so it blocks only because it is an
    // obstacle. It spans the floor's full 20 m on z, which leaves no way round.
    in.obstacles.AddBox({0, 0.1f, 0}, {0.25f, 0.1f, 10});  // a 20 cm kerb right across
    NavMesh mesh;
    ASSERT_TRUE(mesh.Bake(in));
    glm::vec3 corners[16];
    int count = 0;
    EXPECT_EQ(mesh.CalculatePath({-5, 0, 0}, {5, 0, 0}, corners, 16, count), PathStatus::Partial);
    // The hit argument may be left out when only the answer matters.
    EXPECT_TRUE(mesh.Raycast({-5, 0, 0}, {5, 0, 0}));
}

TEST(NavMeshPath, MoreCornersThanTheBufferCopiesExactlyTheBuffer) {
    NavMesh mesh;
    std::string error;
    ASSERT_TRUE(mesh.Bake(test::Slalom(), &error)) << error;
    const glm::vec3 from(-28, 0, 0), to(28, 0, 0);
    std::vector<glm::vec3> all(256);
    int full = 0;
    ASSERT_EQ(mesh.CalculatePath(from, to, all.data(), 256, full), PathStatus::Complete);
    // Eleven walls with two corners each give 22, besides the start and the end.
    ASSERT_GT(full, 20) << "two corners per wall at least";

    // Lies far outside the corridor, so no real corner can equal it.
    const glm::vec3 sentinel(-999.0f);
    for (int capacity : {0, 1, 5, full - 1, full, full + 3}) {
        SCOPED_TRACE(testing::Message() << "capacity " << capacity);
        // The four extra elements show a write past the capacity, and they keep data() pointing at
        // real storage when the capacity is 0.
        std::vector<glm::vec3> buffer(static_cast<std::size_t>(capacity) + 4, sentinel);
        int count = 0;
        ASSERT_EQ(mesh.CalculatePath(from, to, buffer.data(), capacity, count),
                  PathStatus::Complete);
        // A short buffer changes neither the status nor the count: count stays the full length, so
        // callers must clamp it before reading corners.
        EXPECT_EQ(count, full);
        const int copied = std::min(capacity, full);
        for (int i = 0; i < copied; ++i) EXPECT_EQ(buffer[i], all[i]) << i;
        // Checks the spare elements and, when the capacity exceeds the path, the unused slots
        // within it too.
        for (std::size_t i = copied; i < buffer.size(); ++i) EXPECT_EQ(buffer[i], sentinel) << i;
    }
}

TEST(NavMeshPath, WithoutAMeshEveryQueryFails) {
    NavMesh mesh;
    EXPECT_FALSE(mesh.IsReady());
    glm::vec3 corners[4];
    int count = 7;
    EXPECT_EQ(mesh.CalculatePath({0, 0, 0}, {1, 0, 0}, corners, 4, count), PathStatus::Invalid);
    EXPECT_EQ(count, 0);
    EXPECT_FALSE(mesh.IsOnNavMesh({0, 0, 0}, 1.0f));
    // Without a mesh the ray is reported as blocked, so a caller does not take it for a clear way.
    EXPECT_TRUE(mesh.Raycast({0, 0, 0}, {1, 0, 0}));
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// The triangles drawn for the mesh: they cover the floor less a rim of the
// agent's radius and leave out what the wall stands on.
TEST_F(NavMeshQueries, TrianglesCoverTheWalkableFloorAndNotTheWall) {
    std::vector<glm::vec3> triangles;
    mesh_->Triangles(triangles);
    ASSERT_EQ(triangles.size() % 3, 0u);
    // A polygon needs at least one triangle, so fewer triangles than polygons would mean that some
    // were left out.
    ASSERT_GE(triangles.size() / 3, static_cast<size_t>(mesh_->PolygonCount()));
    auto covers = [&](float x, float z) {
        for (size_t i = 0; i < triangles.size(); i += 3) {
            const glm::vec2 a(triangles[i].x, triangles[i].z),
                b(triangles[i + 1].x, triangles[i + 1].z),
                c(triangles[i + 2].x, triangles[i + 2].z), p(x, z);
            // Twice the signed area of u, v, w in plan; the sign tells on which side of the line
            // u-v the point w lies.
            auto side = [](glm::vec2 u, glm::vec2 v, glm::vec2 w) {
                return (v.x - u.x) * (w.y - u.y) - (v.y - u.y) * (w.x - u.x);
            };
            const float d1 = side(a, b, p), d2 = side(b, c, p), d3 = side(c, a, p);
            // A point is outside only if the signs are mixed, so either winding works and points
            // on an edge count as covered. For (0,0), (4,0), (0,4) the point (1,1) gives 4, 8, 4
            // and is inside; (5,5) gives 20, -24, 20 and is outside.
            const bool neg = d1 < 0 || d2 < 0 || d3<0, pos = d1> 0 || d2 > 0 || d3 > 0;
            if (!(neg && pos)) return true;
        }
        return false;
    };
    float area = 0.0f;
    for (size_t i = 0; i < triangles.size(); i += 3) {
        const glm::vec3 u = triangles[i + 1] - triangles[i], v = triangles[i + 2] - triangles[i];
        area += 0.5f * std::fabs(u.x * v.z - u.z * v.x);
    }
    // The floor is 1600 square metres. Less a 0.5 m rim (1521), the wall with its band (51) and
    // the pen's walls with theirs (about 25), some 1445 remain, between the limits of 1280 and
    // 1600.
    EXPECT_GT(area, 0.8f * 40.0f * 40.0f);
    EXPECT_LT(area, 40.0f * 40.0f);
    EXPECT_TRUE(covers(-10.0f, 0.0f));
    EXPECT_TRUE(covers(15.0f, -15.0f));
    EXPECT_FALSE(covers(0.0f, 0.0f)) << "under the wall";
    EXPECT_FALSE(covers(25.0f, 0.0f)) << "off the floor";

    NavMesh none;
    // triangles still holds the first mesh's output here, so an unbaked mesh has to clear the
    // vector and not just add nothing.
    none.Triangles(triangles);
    EXPECT_TRUE(triangles.empty());
}

}  // namespace
}  // namespace engine

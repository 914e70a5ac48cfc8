// Our corridor search against Detour's own path queries (findPath, then
// findStraightPath) on the very same mesh: a seeded map with obstacles,
// closed pens and an island no path reaches.
#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <gtest/gtest.h>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshBake.h"
#include "engine/navigation/NavMeshCache.h"
#include "engine/navigation/NavMeshTestScenes.h"
#include "support/TempDir.h"

namespace engine {
namespace {

constexpr float kHalf = 40.0f;          // the main floor is 80 x 80 m
constexpr glm::vec3 kIsland(52, 0, 0);  // a 10 x 10 m floor 7 m off the main one
constexpr glm::vec3 kPens[] = {{-25, 0, 25}, {20, 0, -28}, {28, 0, 28}};
constexpr float kPenYard = 3.0f;  // half the yard inside a pen's walls

// Floor, island, pens, and 140 boxes 1–5 m across, turned at random.
NavMeshInput ObstacleMap() {
    NavMeshInput in;
    test::AddFloor(in.walkable, kHalf, kHalf);
    test::AddFloor(in.walkable, 5, 5, kIsland);
    for (const glm::vec3& c : kPens) {
        const float in0 = kPenYard, out = kPenYard + 0.4f;
        test::AddWall(in.obstacles, c.x - out, c.z - out, c.x + out, c.z - in0);
        test::AddWall(in.obstacles, c.x - out, c.z + in0, c.x + out, c.z + out);
        test::AddWall(in.obstacles, c.x - out, c.z - in0, c.x - in0, c.z + in0);
        test::AddWall(in.obstacles, c.x + in0, c.z - in0, c.x + out, c.z + in0);
    }
    std::mt19937 random(2024);
    std::uniform_real_distribution<float> place(-kHalf + 3, kHalf - 3), size(0.5f, 2.5f),
        height(0.5f, 1.5f), turn(0.0f, 3.14159f);
    for (int placed = 0; placed < 140;) {
        const glm::vec3 half(size(random), height(random), size(random));
        const glm::vec3 at(place(random), half.y, place(random));
        const float angle = turn(random);
        bool nearPen = false;
        for (const glm::vec3& c : kPens)
            nearPen = nearPen || glm::distance(glm::vec2(at.x, at.z), glm::vec2(c.x, c.z)) < 8.0f;
        if (nearPen) continue;  // pens stay closed, with nothing leaning on them
        in.obstacles.AddBox(at, half, glm::angleAxis(angle, glm::vec3(0, 1, 0)));
        ++placed;
    }
    return in;
}

struct PathResult {
    PathStatus status = PathStatus::Invalid;
    float length = 0.0f;  // along the corners
    glm::vec3 end{0.0f};  // the last corner
};

float Length(const glm::vec3* corners, int count) {
    float length = 0.0f;
    for (int i = 0; i + 1 < count; ++i) length += glm::distance(corners[i], corners[i + 1]);
    return length;
}

const char* Name(PathStatus s) {
    switch (s) {
        case PathStatus::Complete:
            return "complete";
        case PathStatus::Partial:
            return "partial";
        case PathStatus::Invalid:
            return "invalid";
    }
    return "?";
}

// Detour's own queries on a copy of a baked tile, used the way its
// documentation lays out: snap both ends, find the corridor, and when the
// goal is out of reach head for the nearest point of the corridor's last
// polygon; then pull the string.
class DetourReference {
public:
    DetourReference(const NavMeshTile& tile, const NavMeshSettings& settings) {
        auto* data = static_cast<unsigned char*>(dtAlloc(tile.size, DT_ALLOC_PERM));
        std::memcpy(data, tile.data, static_cast<std::size_t>(tile.size));
        mesh_ = dtAllocNavMesh();
        query_ = dtAllocNavMeshQuery();
        ok_ = dtStatusSucceed(mesh_->init(data, tile.size, DT_TILE_FREE_DATA));
        if (!ok_) dtFree(data);
        // The largest node pool Detour allows: the search must never run out.
        ok_ = ok_ && dtStatusSucceed(query_->init(mesh_, 65535));
        // The snap box NavMesh documents: twice the radius across, half the height up.
        extents_[0] = extents_[2] = 2.0f * settings.agentRadius;
        extents_[1] = 0.5f * settings.agentHeight;
        polys_.resize(65536);
        straight_.resize(polys_.size() * 3);
    }
    ~DetourReference() {
        dtFreeNavMeshQuery(query_);
        dtFreeNavMesh(mesh_);
    }
    DetourReference(const DetourReference&) = delete;
    DetourReference& operator=(const DetourReference&) = delete;

    bool ok() const { return ok_; }
    int PolygonCount() const {
        return static_cast<const dtNavMesh*>(mesh_)->getTile(0)->header->polyCount;
    }

    PathResult Path(const glm::vec3& from, const glm::vec3& to, bool& outOfNodes) {
        PathResult r;
        outOfNodes = false;
        const float a[3] = {from.x, from.y, from.z}, b[3] = {to.x, to.y, to.z};
        float start[3], end[3];
        dtPolyRef startRef = 0, endRef = 0;
        if (dtStatusFailed(query_->findNearestPoly(a, extents_, &filter_, &startRef, start)) ||
            !startRef ||
            dtStatusFailed(query_->findNearestPoly(b, extents_, &filter_, &endRef, end)) || !endRef)
            return r;
        int polyCount = 0;
        const dtStatus found =
            query_->findPath(startRef, endRef, start, end, &filter_, polys_.data(), &polyCount,
                             static_cast<int>(polys_.size()));
        if (dtStatusFailed(found) || polyCount == 0) return r;
        outOfNodes = dtStatusDetail(found, DT_OUT_OF_NODES);
        const bool partial = dtStatusDetail(found, DT_PARTIAL_RESULT);
        float goal[3] = {end[0], end[1], end[2]};
        if (partial &&
            dtStatusFailed(query_->closestPointOnPoly(polys_[polyCount - 1], end, goal, nullptr)))
            return r;
        int cornerCount = 0;
        if (dtStatusFailed(query_->findStraightPath(
                start, goal, polys_.data(), polyCount, straight_.data(), nullptr, nullptr,
                &cornerCount, static_cast<int>(straight_.size() / 3), 0)) ||
            cornerCount == 0)
            return r;
        std::vector<glm::vec3> corners(static_cast<std::size_t>(cornerCount));
        for (int i = 0; i < cornerCount; ++i)
            corners[i] = {straight_[3 * i], straight_[3 * i + 1], straight_[3 * i + 2]};
        r.status = partial ? PathStatus::Partial : PathStatus::Complete;
        r.length = Length(corners.data(), cornerCount);
        r.end = corners.back();
        return r;
    }

private:
    dtNavMesh* mesh_ = nullptr;
    dtNavMeshQuery* query_ = nullptr;
    dtQueryFilter filter_;
    float extents_[3] = {0, 0, 0};
    std::vector<dtPolyRef> polys_;
    std::vector<float> straight_;
    bool ok_ = false;
};

PathResult OurPath(const NavMesh& mesh, const glm::vec3& from, const glm::vec3& to) {
    static std::vector<glm::vec3> corners(4096);
    PathResult r;
    int count = 0;
    r.status =
        mesh.CalculatePath(from, to, corners.data(), static_cast<int>(corners.size()), count);
    if (r.status != PathStatus::Invalid) {
        r.length = Length(corners.data(), std::min(count, static_cast<int>(corners.size())));
        r.end = corners[static_cast<std::size_t>(count - 1)];
    }
    return r;
}

// Start and end points: most on the open floor, some in the pens and on the
// island (out of reach from the floor), some off the mesh altogether (far
// beyond the edge, high above the floor, deep inside an obstacle's footprint).
std::vector<std::pair<glm::vec3, glm::vec3>> RandomPairs(int count) {
    std::mt19937 random(77);
    std::uniform_real_distribution<float> floor(-kHalf + 1, kHalf - 1),
        yard(-kPenYard + 0.6f, kPenYard - 0.6f), island(-4, 4), unit(0, 1);
    std::uniform_int_distribution<int> pen(0, 2);
    auto point = [&]() -> glm::vec3 {
        const float kind = unit(random);
        if (kind < 0.70f) return {floor(random), 0, floor(random)};
        if (kind < 0.80f) return kPens[pen(random)] + glm::vec3(yard(random), 0, yard(random));
        if (kind < 0.90f) return kIsland + glm::vec3(island(random), 0, island(random));
        if (kind < 0.95f) return {floor(random) + 2.5f * kHalf, 0, floor(random)};
        return {floor(random), 5, floor(random)};
    };
    std::vector<std::pair<glm::vec3, glm::vec3>> pairs;
    for (int i = 0; i < count; ++i) {
        const glm::vec3 a = point();
        pairs.emplace_back(a, point());
    }
    return pairs;
}

class CorridorSearchReference : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        input_ = new NavMeshInput(ObstacleMap());
        tile_ = new NavMeshTile();
        std::string error;
        ASSERT_TRUE(BakeTile(*input_, *tile_, error)) << error;
        // Our mesh is loaded from exactly these bytes, through the cache.
        dir_ = new ::test::TempDir();
        const std::uint64_t hash = NavMesh::InputHash(*input_);
        ASSERT_TRUE(WriteNavMeshCache(NavMesh::CacheFile(dir_->Path(), hash), hash, *tile_, error))
            << error;
        ours_ = new NavMesh();
        const NavMeshBuildReport report = ours_->BakeOrLoad(*input_, dir_->Path());
        ASSERT_TRUE(report.loadedFromCache) << report.message;
        reference_ = new DetourReference(*tile_, input_->settings);
        ASSERT_TRUE(reference_->ok());
        ASSERT_EQ(reference_->PolygonCount(), ours_->PolygonCount());
    }
    static void TearDownTestSuite() {
        delete reference_;
        delete ours_;
        delete dir_;
        delete tile_;
        delete input_;
    }

    static NavMeshInput* input_;
    static NavMeshTile* tile_;
    static ::test::TempDir* dir_;
    static NavMesh* ours_;
    static DetourReference* reference_;
};
NavMeshInput* CorridorSearchReference::input_ = nullptr;
NavMeshTile* CorridorSearchReference::tile_ = nullptr;
::test::TempDir* CorridorSearchReference::dir_ = nullptr;
NavMesh* CorridorSearchReference::ours_ = nullptr;
DetourReference* CorridorSearchReference::reference_ = nullptr;

// Both searches are A* over the midpoints of the edges crossed, but they
// place a polygon's node differently (Detour at the edge it first entered
// by, ours at its best parent's edge) and ours weights its estimate a little.
// Each finds the shortest corridor by its own measure, so single paths differ
// by up to 10% either way, with the weight at 1 as well; over the whole set
// the lengths agree.
TEST_F(CorridorSearchReference, SameReachabilityAndLengthsOnRandomPairs) {
    const auto pairs = RandomPairs(400);
    int seen[3] = {0, 0, 0};
    double ourTotal = 0.0, referenceTotal = 0.0;
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        const auto& [from, to] = pairs[i];
        SCOPED_TRACE(testing::Message()
                     << "pair " << i << " from (" << from.x << ", " << from.y << ", " << from.z
                     << ") to (" << to.x << ", " << to.y << ", " << to.z << ")");
        bool outOfNodes = false;
        const PathResult ref = reference_->Path(from, to, outOfNodes);
        ASSERT_FALSE(outOfNodes) << "the reference search ran out of nodes";
        const PathResult ours = OurPath(*ours_, from, to);
        ++seen[static_cast<int>(ref.status)];
        ASSERT_EQ(Name(ours.status), std::string(Name(ref.status)));
        if (ref.status == PathStatus::Invalid) continue;
        ourTotal += ours.length;
        referenceTotal += ref.length;
        EXPECT_NEAR(ours.length, ref.length, 0.15f * ref.length + 0.01f);
        if (ref.status == PathStatus::Complete) {
            EXPECT_LT(glm::distance(ours.end, ref.end), 0.05f) << "both end at the target";
        } else {
            EXPECT_LT(glm::distance(ours.end, to), glm::distance(ref.end, to) + 0.25f)
                << "ends farther from the unreachable target than Detour's path";
        }
    }
    EXPECT_NEAR(ourTotal / referenceTotal, 1.0, 0.02) << "total length over the set";
    // The set holds every kind of answer, enough of each to mean something.
    EXPECT_GE(seen[static_cast<int>(PathStatus::Complete)], 150);
    EXPECT_GE(seen[static_cast<int>(PathStatus::Partial)], 100);
    EXPECT_GE(seen[static_cast<int>(PathStatus::Invalid)], 50);
}

}  // namespace
}  // namespace engine

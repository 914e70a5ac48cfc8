/*
 * Checks how a navigation mesh is baked from geometry and settings, stored on disk under a hash of
 * that input, and loaded again. The fixture tests run BakeOrLoad against a folder of their own,
 * then look at the report to tell a bake from a load and at the folder or file to see what was
 * written. Two meshes are compared through the corners of one fixed path query as well as by
 * polygon count or file bytes. The last two tests need no folder: they cover the input Bake
 * refuses and the way hashes and file names are formed.
 */
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshCache.h"
#include "engine/navigation/NavMeshTestScenes.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Stream buffer iterators copy every byte, whitespace included. A file that cannot be opened gives
// an empty vector, not an error.
std::vector<char> ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces the whole file. The parent folder has to exist, since ofstream does not create it and a
// failure here goes unreported.
void WriteAll(const fs::path& file, const std::vector<char>& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The corners of a fixed query, to compare two meshes by what they do.
std::vector<glm::vec3> ProbePath(const NavMesh& mesh) {
    std::vector<glm::vec3> corners(64);
    int count = 0;
    mesh.CalculatePath({-5, 0, 0}, {5, 0, 0}, corners.data(), 64, count);
    // The count is clipped to the room given, so resize cannot add corners that were not written.
    // If the query finds nothing and count stays 0, the result is empty.
    corners.resize(static_cast<std::size_t>(std::min(count, 64)));
    return corners;
}

class NavMeshCache : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id and the test name keep tests running at the same time out of each other's
        // folders.
        dir_ = fs::temp_directory_path() /
               ("longshot-navcache-" + std::to_string(::getpid()) + "-" + info->name());
        // Clears what an earlier run with the same id may have left. The folder is not created
        // here, so the first bake has to do that.
        fs::remove_all(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::vector<fs::path> CacheFiles() const {
        std::vector<fs::path> files;
        // directory_iterator throws on a missing folder, so one that does not exist yet counts as
        // empty. The order of the entries is unspecified, and callers comparing several must sort.
        if (fs::exists(dir_))
            for (const auto& e : fs::directory_iterator(dir_)) files.push_back(e.path());
        return files;
    }

    fs::path dir_;
};

TEST_F(NavMeshCache, SecondLoadOfTheSameInputReusesTheBake) {
    const NavMeshInput input = test::WallAndPen();
    NavMesh first;
    const NavMeshBuildReport baked = first.BakeOrLoad(input, dir_);
    ASSERT_TRUE(baked.ok) << baked.message;
    EXPECT_FALSE(baked.loadedFromCache);
    EXPECT_TRUE(baked.cacheWritten) << baked.message;
    EXPECT_EQ(baked.cacheFile, NavMesh::CacheFile(dir_, NavMesh::InputHash(input)));
    EXPECT_EQ(CacheFiles(), std::vector<fs::path>{baked.cacheFile}) << "no temporary left behind";

    NavMesh second;
    // The input is built anew, so a hit proves that the lookup goes by content and not by the
    // object.
    const NavMeshBuildReport loaded = second.BakeOrLoad(test::WallAndPen(), dir_);
    ASSERT_TRUE(loaded.ok) << loaded.message;
    EXPECT_TRUE(loaded.loadedFromCache);
    EXPECT_FALSE(loaded.cacheWritten);
    EXPECT_TRUE(loaded.message.empty()) << loaded.message;
    EXPECT_EQ(second.PolygonCount(), first.PolygonCount());
    EXPECT_EQ(ProbePath(second), ProbePath(first));
    // A straight path has two corners, so three or more show that it bends round the wall. Without
    // this, two empty paths would pass as equal.
    EXPECT_GE(ProbePath(second).size(), 3u);
}

TEST_F(NavMeshCache, ChangedInputIsBakedAgain) {
    using Change = std::function<void(NavMeshInput&)>;
    struct Case {
        std::string name;
        Change change;
    };
    // Each case changes one thing in the geometry or the settings, so a failure names the part the
    // hash leaves out.
    const Case cases[] = {
        {"obstacle moved", [](NavMeshInput& in) { in.obstacles.vertices[0].x += 0.5f; }},
        {"obstacle added",
         [](NavMeshInput& in) { test::AddWall(in.obstacles, -15, -15, -14, -14); }},
        {"floor grown",
         [](NavMeshInput& in) {
             // Adds a separate piece of floor centred on x = 25 and leaves the existing triangles
             // as they are.
             test::AddFloor(in.walkable, 5, 5, {25, 0, 0});
         }},
        {"agent radius", [](NavMeshInput& in) { in.settings.agentRadius = 0.4f; }},
        {"cell size", [](NavMeshInput& in) { in.settings.cellSize = 0.3f; }},
        {"slope", [](NavMeshInput& in) { in.settings.maxSlope = 30.0f; }},
    };
    NavMesh mesh;
    // Fills the folder with the unchanged bake first, so that a wrong hit is possible in the cases
    // below.
    const NavMeshBuildReport original = mesh.BakeOrLoad(test::WallAndPen(), dir_);
    ASSERT_TRUE(original.ok) << original.message;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NavMeshInput input = test::WallAndPen();
        c.change(input);
        NavMesh changed;
        const NavMeshBuildReport report = changed.BakeOrLoad(input, dir_);
        ASSERT_TRUE(report.ok) << report.message;
        EXPECT_FALSE(report.loadedFromCache);
        EXPECT_TRUE(report.cacheWritten);
        EXPECT_NE(report.inputHash, original.inputHash);
        EXPECT_NE(report.cacheFile, original.cacheFile);
        // And the new bake is itself reused next time.
        NavMesh again;
        EXPECT_TRUE(again.BakeOrLoad(input, dir_).loadedFromCache);
    }
    // A moved wall really changes the mesh: the path round it differs.
    NavMeshInput moved = test::WallAndPen();
    // The eight vertices are shifted together, which moves the wall without bending it.
    for (int i = 0; i < 8; ++i) moved.obstacles.vertices[i].x += 3.0f;  // the middle wall
    NavMesh movedMesh;
    ASSERT_TRUE(movedMesh.BakeOrLoad(moved, dir_).ok);
    EXPECT_NE(ProbePath(movedMesh), ProbePath(mesh));
}

TEST_F(NavMeshCache, TheFolderKeepsOnlyTheMostRecentlyUsedBakes) {
    // Content versions baked in turn.
    auto version = [](int i) {
        NavMeshInput input = test::WallAndPen();
        // A slightly larger radius for each i gives each version its own hash, and so its own
        // file.
        input.settings.agentRadius = 0.3f + 0.05f * static_cast<float>(i);
        return input;
    };
    // Index i holds the file of version i. The later additions are pushed in the same order to
    // keep this true.
    std::vector<fs::path> files;
    auto bake = [&](int i) {
        NavMesh mesh;
        const NavMeshBuildReport report = mesh.BakeOrLoad(version(i), dir_);
        EXPECT_TRUE(report.ok) << report.message;
        return report;
    };
    const int kept = static_cast<int>(kNavMeshCacheKept);
    // Versions 1 and 2 must be dropped and version 3 must stay among the first bakes, which takes
    // at least four places.
    ASSERT_GE(kept, 4);
    for (int i = 0; i < kept; ++i) files.push_back(bake(i).cacheFile);
    // Leftovers of bakes that died while writing, and one still writing.
    const fs::path dead = files[0].string() + ".tmp.999999999.0";
    const fs::path live = files[0].string() + ".tmp." + std::to_string(::getpid()) + ".7";
    WriteAll(dead, {'x'});
    WriteAll(live, {'x'});
    // Version 0 is used again, then two new versions come.
    EXPECT_TRUE(bake(0).loadedFromCache);
    // With room for 4, the files are 0 to 3, and loading 0 makes it the newest of them. Adding 4
    // and 5 then pushes out 1 and 2, leaving 0, 3, 4 and 5.
    files.push_back(bake(kept).cacheFile);
    files.push_back(bake(kept + 1).cacheFile);

    // Versions 1 and 2, the least recently used, are gone.
    std::vector<fs::path> expected = {files[0], live};
    for (int i = 3; i < kept + 2; ++i) expected.push_back(files[static_cast<size_t>(i)]);
    std::vector<fs::path> left = CacheFiles();
    std::sort(expected.begin(), expected.end());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, expected);
}

TEST_F(NavMeshCache, AnUnusableCacheFileIsBakedAgainAndRewritten) {
    using Damage = std::function<void(std::vector<char>&)>;
    struct Case {
        std::string name;
        Damage damage;
    };
    // The offsets in these cases follow the header layout: the magic starts at byte 0, the input
    // hash covers byte 16 and the size field byte 31. A change of layout has to be carried over
    // here.
    const Case cases[] = {
        {"empty", [](std::vector<char>& b) { b.clear(); }},
        {"cut short", [](std::vector<char>& b) { b.resize(b.size() / 2); }},
        {"header only", [](std::vector<char>& b) { b.resize(40); }},
        {"byte flipped in the mesh data", [](std::vector<char>& b) { b[b.size() / 2] ^= 0x5a; }},
        {"trailing junk", [](std::vector<char>& b) { b.push_back('x'); }},
        {"wrong magic", [](std::vector<char>& b) { b[0] = 'X'; }},
        {"other input's hash", [](std::vector<char>& b) { b[16] ^= 1; }},
        {"huge size field", [](std::vector<char>& b) { b[31] = 0x7f; }},
        {"garbage", [](std::vector<char>& b) { std::fill(b.begin(), b.end(), '\x11'); }},
    };
    const NavMeshInput input = test::WallAndPen();
    NavMesh reference;
    const NavMeshBuildReport first = reference.BakeOrLoad(input, dir_);
    ASSERT_TRUE(first.cacheWritten) << first.message;
    const std::vector<char> good = ReadAll(first.cacheFile);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the intact bytes, so damage does not pile up.
        std::vector<char> bytes = good;
        c.damage(bytes);
        WriteAll(first.cacheFile, bytes);
        NavMesh mesh;
        const NavMeshBuildReport report = mesh.BakeOrLoad(input, dir_);
        ASSERT_TRUE(report.ok) << report.message;
        EXPECT_FALSE(report.loadedFromCache);
        EXPECT_TRUE(report.cacheWritten);
        // The bake succeeds, yet the message still tells why the file was passed over. A normal
        // load leaves it empty.
        EXPECT_NE(report.message.find("could not be used"), std::string::npos) << report.message;
        EXPECT_EQ(ProbePath(mesh), ProbePath(reference));
        // Comparing bytes also requires that baking the same input twice gives an identical file.
        EXPECT_EQ(ReadAll(first.cacheFile), good) << "rewritten whole";
    }
}

TEST_F(NavMeshCache, AnUnwritableCacheStillGivesAMesh) {
    fs::create_directories(dir_);
    const fs::path blocked = dir_ / "not-a-folder";
    // An ordinary file where the folder should be blocks the cache even for a user whom
    // permissions would not stop.
    WriteAll(blocked, {'x'});
    NavMesh mesh;
    const NavMeshBuildReport report = mesh.BakeOrLoad(test::WallAndPen(), blocked);
    // A failed write is reported through cacheWritten and the message, and does not count as a
    // failed bake.
    ASSERT_TRUE(report.ok);
    EXPECT_FALSE(report.cacheWritten);
    EXPECT_NE(report.message.find("could not be cached"), std::string::npos) << report.message;
    EXPECT_GE(ProbePath(mesh).size(), 3u);
}

TEST(NavMeshBake, RefusesBadInputAndKeepsThePreviousMesh) {
    using Change = std::function<void(NavMeshInput&)>;
    struct Case {
        std::string name;
        Change change;
        std::string mentions;
    };
    // Besides being refused, each input must give an error containing its own text, so that a
    // refusal for another reason does not pass.
    const Case cases[] = {
        {"no floor", [](NavMeshInput& in) { in.walkable = {}; }, "no walkable geometry"},
        {"index past the vertices", [](NavMeshInput& in) { in.walkable.indices[1] = 99; },
         "index 99"},
        {"half a triangle", [](NavMeshInput& in) { in.obstacles.indices.pop_back(); },
         "whole triangles"},
        {"zero cell size", [](NavMeshInput& in) { in.settings.cellSize = 0; }, "positive"},
        {"vertical slope", [](NavMeshInput& in) { in.settings.maxSlope = 90; }, "slope"},
        {"floor smaller than the agent",
         [](NavMeshInput& in) {
             // There is geometry here, but no room for the agent on it, hence a different message
             // from the case with no floor at all.
             in.walkable = {};
             test::AddFloor(in.walkable, 0.3f, 0.3f);
         },
         "no walkable surface"},
        {"far-flung vertex", [](NavMeshInput& in) { in.walkable.vertices[0].x = -1e6f; },
         "raise the cell size"},
    };
    NavMesh mesh;
    ASSERT_TRUE(mesh.Bake(test::WallAndPen()));
    // The same mesh goes through all the cases, so a refused Bake that touched it would show up
    // against this path.
    const std::vector<glm::vec3> before = ProbePath(mesh);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NavMeshInput input = test::WallAndPen();
        c.change(input);
        std::string error;
        EXPECT_FALSE(mesh.Bake(input, &error));
        EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
        EXPECT_EQ(ProbePath(mesh), before);
    }
}

TEST(NavMeshBake, HashIsAFunctionOfTheInputAlone) {
    const NavMeshInput a = test::WallAndPen();
    const NavMeshInput b = test::WallAndPen();
    EXPECT_EQ(NavMesh::InputHash(a), NavMesh::InputHash(b));
    // Moving a triangle from walkable to obstacle is a different bake.
    NavMeshInput swapped = test::WallAndPen();
    // The triangles are the same and only their roles change, so the hash has to cover which set
    // each belongs to.
    std::swap(swapped.walkable, swapped.obstacles);
    EXPECT_NE(NavMesh::InputHash(swapped), NavMesh::InputHash(a));
    const std::string name = NavMesh::CacheFile("/cache", NavMesh::InputHash(a)).filename();
    // The length does not depend on the hash: 8 characters of prefix, 16 hex digits and 4 for the
    // ending make 28.
    EXPECT_EQ(name.size(), std::string("navmesh-0123456789abcdef.bin").size());
    EXPECT_EQ(name.rfind("navmesh-", 0), 0u);
    // A small hash is padded with zeros on the left to 16 lowercase digits.
    EXPECT_EQ(NavMesh::CacheFile("/cache", 0x2a).string(), "/cache/navmesh-000000000000002a.bin");
}

}  // namespace
}  // namespace engine

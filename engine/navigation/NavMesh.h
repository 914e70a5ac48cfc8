#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/navigation/NavMeshInput.h"

namespace engine {

enum class PathStatus { Complete, Partial, Invalid };

// What BakeOrLoad did.
struct NavMeshBuildReport {
    bool ok = false;               // a mesh is ready
    bool loadedFromCache = false;  // read from the cache file instead of baked
    bool cacheWritten = false;     // a fresh bake was saved
    std::uint64_t inputHash = 0;
    std::filesystem::path cacheFile;
    std::string message;  // why something failed or was rebuilt; empty when all went plainly
};

// A walkable navigation mesh baked from static geometry, and the queries on it.
//
// Points are snapped to the mesh within a search box: horizontally twice the
// agent radius (so a character pressed against a wall, inside the band the
// bake keeps clear, is still on the mesh), vertically half the agent height.
//
// Queries reuse buffers allocated when the mesh is made: none allocates. The
// queries are const but share that scratch state, so one thread at a time.
class NavMesh {
public:
    NavMesh();
    ~NavMesh();
    NavMesh(NavMesh&&) noexcept;
    NavMesh& operator=(NavMesh&&) noexcept;

    // Bakes in memory; on failure the previous mesh (if any) is kept.
    bool Bake(const NavMeshInput& input, std::string* error = nullptr);
    // Loads `<cacheDir>/navmesh-<hash of input>.bin` when it is present and
    // intact; otherwise bakes and rewrites it (temporary file, then rename).
    NavMeshBuildReport BakeOrLoad(const NavMeshInput& input, const std::filesystem::path& cacheDir);

    // FNV-1a 64 over a format version and every byte of geometry and settings.
    static std::uint64_t InputHash(const NavMeshInput& input);
    static std::filesystem::path CacheFile(const std::filesystem::path& cacheDir,
                                           std::uint64_t inputHash);

    bool IsReady() const;
    int PolygonCount() const;
    // Every walkable polygon as triangles, three corners each (for drawing).
    void Triangles(std::vector<glm::vec3>& out) const;
    const NavMeshSettings& Settings() const;

    // The straight (string-pulled) path from `from` to `to`: corner 0 is the
    // start on the mesh, the last corner the end. Copies at most `capacity`
    // corners and sets `fullCount` to how many the path has.
    // Invalid: no mesh near `from` or `to` (fullCount 0). Partial: `to` cannot
    // be reached; the path ends at the reachable point nearest to it.
    PathStatus CalculatePath(const glm::vec3& from, const glm::vec3& to, glm::vec3* corners,
                             int capacity, int& fullCount) const;

    // The nearest point on the mesh within `maxDistance` (horizontally, and
    // vertically with two cell heights of slack, as the mesh floats about one
    // cell height above the geometry it was baked from).
    bool SamplePosition(const glm::vec3& point, float maxDistance, glm::vec3& nearest) const;
    bool IsOnNavMesh(const glm::vec3& point, float maxDistance) const;

    // Walks the mesh surface on the straight line towards `to`: true (blocked)
    // when an edge of the mesh stops it first, with `hitPoint` where it
    // stopped; false when it reaches `to`. A start off the mesh is blocked at
    // the start.
    bool Raycast(const glm::vec3& from, const glm::vec3& to, glm::vec3* hitPoint = nullptr) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine

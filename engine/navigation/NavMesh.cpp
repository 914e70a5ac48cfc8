/*
 * Builds a navmesh by baking or from a cache file, and answers path, nearest-point and ray queries
 * on it. Both ways end in Impl::Adopt, which hands the tile to Detour and prepares the query, the
 * corridor search and the scratch buffers. `impl_` is replaced only after that succeeds, so a
 * failed build leaves the earlier mesh in use. CalculatePath snaps both ends to the mesh, gets a
 * polygon corridor from CorridorSearch and lets Detour pull it into corners. The const queries
 * share scratch memory, so two threads must not query one NavMesh at the same time.
 */
#include "engine/navigation/NavMesh.h"

#include <algorithm>
#include <cfloat>
#include <cstdio>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include "engine/navigation/CorridorSearch.h"
#include "engine/navigation/NavMeshBake.h"
#include "engine/navigation/NavMeshCache.h"

namespace engine {
namespace {

// Weight on the path search's distance-to-goal estimate. On a 200 m map with
// 400 obstacles, 1.2 made cross-map searches about four times faster than an
// unweighted search, with paths as long as Detour's own on average (a few
// came out longer, by at most 14%).
constexpr float kHeuristicWeight = 1.2f;

}  // namespace

// Owns the Detour mesh and query, so it cannot be copied: two copies would free them twice.
// `search` points into the mesh and is valid only as long as it.
struct NavMesh::Impl {
    dtNavMesh* mesh = nullptr;
    dtNavMeshQuery* query = nullptr;
    dtQueryFilter filter;
    NavMeshSettings settings;
    int polyCount = 0;
    // Half sizes of the box in which Snap looks for a polygon.
    float snapExtents[3] = {0, 0, 0};
    // Scratch reused by every query.
    mutable std::vector<dtPolyRef> pathPolys;
    // Corners of the pulled path, three floats each.
    mutable std::vector<float> straight;
    mutable CorridorSearch search;

    Impl() = default;
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;
    // Adopt can give up with either pointer still null; Detour's free functions accept that.
    ~Impl() {
        dtFreeNavMeshQuery(query);
        dtFreeNavMesh(mesh);
    }

    // Takes over the tile data on success.
    static std::unique_ptr<Impl> Adopt(NavMeshTile& tile, const NavMeshSettings& settings,
                                       std::string& error) {
        // Must come before the mesh's init, which takes its array pointers from the counts in the
        // header.
        if (!TileLayoutMatches(tile.data, static_cast<std::size_t>(tile.size))) {
            error = "the navmesh data is malformed";
            return nullptr;
        }
        auto impl = std::make_unique<Impl>();
        impl->mesh = dtAllocNavMesh();
        impl->query = dtAllocNavMeshQuery();
        if (!impl->mesh || !impl->query) {
            error = "out of memory";
            return nullptr;
        }
        if (dtStatusFailed(impl->mesh->init(tile.data, tile.size, DT_TILE_FREE_DATA))) {
            error = "the navmesh data was refused";
            return nullptr;
        }
        // DT_TILE_FREE_DATA makes the mesh free the buffer from here on, so the tile gives it up.
        // When init fails, the tile still owns it.
        tile.Release();
        const dtNavMesh& m = *impl->mesh;
        for (int i = 0; i < m.getMaxTiles(); ++i) {
            const dtMeshTile* t = m.getTile(i);
            if (t && t->header) impl->polyCount += t->header->polyCount;
        }
        // Detour's node pool serves only its own searches, which are not used.
        if (dtStatusFailed(impl->query->init(impl->mesh, 256))) {
            error = "the navmesh query could not be set up";
            return nullptr;
        }
        // CorridorSearch indexes its nodes by polygon number alone, which is unique only within
        // one tile.
        if (m.getMaxTiles() != 1 || !m.getTile(0) || !m.getTile(0)->header) {
            error = "the navmesh data is not a single tile";
            return nullptr;
        }
        impl->search.Init(m, *m.getTile(0));
        // A corridor holds each polygon at most once; a straight path has at
        // most one corner per portal plus its ends.
        impl->pathPolys.resize(static_cast<std::size_t>(std::max(1, impl->polyCount)));
        // Ten polygons have 9 portals, so at most 11 points; the buffer has room for 12.
        impl->straight.resize((impl->pathPolys.size() + 2) * 3);
        impl->settings = settings;
        // An agent of radius 0.5 and height 2 is looked for up to 1 to each side and 1 up or down.
        impl->snapExtents[0] = impl->snapExtents[2] = 2.0f * settings.agentRadius;
        impl->snapExtents[1] = 0.5f * settings.agentHeight;
        return impl;
    }

    // Detour also reports success when the box holds no polygon, and then leaves the reference 0,
    // so both are tested. Use `onMesh` only when this returns true.
    bool Snap(const glm::vec3& p, dtPolyRef& ref, float* onMesh) const {
        const float pos[3] = {p.x, p.y, p.z};
        ref = 0;
        return dtStatusSucceed(query->findNearestPoly(pos, snapExtents, &filter, &ref, onMesh)) &&
               ref != 0;
    }
};

// Defaulted here, where Impl is complete, because destroying or replacing `impl_` has to delete
// one.
NavMesh::NavMesh() = default;
NavMesh::~NavMesh() = default;
NavMesh::NavMesh(NavMesh&&) noexcept = default;
NavMesh& NavMesh::operator=(NavMesh&&) noexcept = default;

std::uint64_t NavMesh::InputHash(const NavMeshInput& input) {
    return NavMeshInputHash(input);
}

std::filesystem::path NavMesh::CacheFile(const std::filesystem::path& cacheDir,
                                         std::uint64_t inputHash) {
    // The longest name takes 29 characters with its terminator. The hash is padded to 16 hex
    // digits: 255 gives navmesh-00000000000000ff.bin.
    char name[32];
    std::snprintf(name, sizeof(name), "navmesh-%016llx.bin",
                  static_cast<unsigned long long>(inputHash));
    return cacheDir / name;
}

// Bakes without using the cache. `why` carries the reason from whichever step failed.
bool NavMesh::Bake(const NavMeshInput& input, std::string* error) {
    std::string why;
    NavMeshTile tile;
    std::unique_ptr<Impl> built;
    if (BakeTile(input, tile, why)) built = Impl::Adopt(tile, input.settings, why);
    if (!built) {
        if (error) *error = why;
        return false;
    }
    impl_ = std::move(built);
    return true;
}

namespace {

void AddSentence(std::string& message, const std::string& sentence) {
    if (!message.empty()) message += ' ';
    message += sentence;
}

}  // namespace

// Cache trouble is not a failure: a file that cannot be used leads to a new bake, and a failed
// write leaves `ok` true. Both are told in `message`, which can therefore be non-empty on success.
NavMeshBuildReport NavMesh::BakeOrLoad(const NavMeshInput& input,
                                       const std::filesystem::path& cacheDir) {
    NavMeshBuildReport report;
    report.inputHash = InputHash(input);
    report.cacheFile = CacheFile(cacheDir, report.inputHash);

    // With an error code, a folder that cannot be examined counts as having no cache file instead
    // of throwing.
    std::error_code ec;
    if (std::filesystem::exists(report.cacheFile, ec)) {
        std::string why;
        NavMeshTile tile;
        std::unique_ptr<Impl> loaded;
        if (ReadNavMeshCache(report.cacheFile, report.inputHash, tile, why))
            loaded = Impl::Adopt(tile, input.settings, why);
        if (loaded) {
            impl_ = std::move(loaded);
            report.ok = true;
            report.loadedFromCache = true;
            TouchNavMeshCache(report.cacheFile);
            return report;
        }
        report.message = "The cached navmesh " + report.cacheFile.string() +
                         " could not be used (" + why + "); it is baked again.";
    }

    std::string why;
    NavMeshTile tile;
    if (!BakeTile(input, tile, why)) {
        AddSentence(report.message, "The navmesh bake failed: " + why + ".");
        return report;
    }
    std::string writeWhy;
    // Written before Adopt, which takes the data out of the tile.
    report.cacheWritten = WriteNavMeshCache(report.cacheFile, report.inputHash, tile, writeWhy);
    // Every content change is a new bake: the folder keeps the latest few.
    if (report.cacheWritten) {
        TouchNavMeshCache(report.cacheFile);
        PruneNavMeshCache(cacheDir);
    }
    auto built = Impl::Adopt(tile, input.settings, why);
    if (!built) {
        AddSentence(report.message, "The navmesh bake failed: " + why + ".");
        return report;
    }
    impl_ = std::move(built);
    report.ok = true;
    if (!report.cacheWritten)
        AddSentence(report.message, "The navmesh could not be cached in " + cacheDir.string() +
                                        ": " + writeWhy + ".");
    return report;
}

bool NavMesh::IsReady() const {
    return impl_ != nullptr;
}

// Gives three points per triangle, and an empty list when there is no mesh.
void NavMesh::Triangles(std::vector<glm::vec3>& out) const {
    out.clear();
    if (!impl_) return;
    const dtNavMesh& m = *impl_->mesh;
    for (int i = 0; i < m.getMaxTiles(); ++i) {
        const dtMeshTile* t = m.getTile(i);
        if (!t || !t->header) continue;
        auto corner = [t](unsigned short v) {
            const float* p = &t->verts[static_cast<size_t>(v) * 3];
            return glm::vec3(p[0], p[1], p[2]);
        };
        for (int p = 0; p < t->header->polyCount; ++p) {
            const dtPoly& poly = t->polys[p];
            // An off-mesh connection is a link between two points and has no surface.
            if (poly.getType() == DT_POLYTYPE_OFFMESH_CONNECTION) continue;
            // Polygons are convex, so a fan from the first corner covers them: five corners give
            // 0-1-2, 0-2-3 and 0-3-4.
            for (int k = 2; k < poly.vertCount; ++k) {
                out.push_back(corner(poly.verts[0]));
                out.push_back(corner(poly.verts[k - 1]));
                out.push_back(corner(poly.verts[k]));
            }
        }
    }
}

int NavMesh::PolygonCount() const {
    return impl_ ? impl_->polyCount : 0;
}

const NavMeshSettings& NavMesh::Settings() const {
    // Static because a reference is returned. A reference to a mesh's own settings lasts only
    // until that mesh is replaced.
    static const NavMeshSettings kDefaults;
    return impl_ ? impl_->settings : kDefaults;
}

// `fullCount` is the length of the whole path, even when fewer corners fit: 7 corners with
// capacity 4 copy the first 4 and give 7. With capacity 0 or less `corners` is not touched.
PathStatus NavMesh::CalculatePath(const glm::vec3& from, const glm::vec3& to, glm::vec3* corners,
                                  int capacity, int& fullCount) const {
    fullCount = 0;
    if (!impl_) return PathStatus::Invalid;
    const Impl& m = *impl_;
    dtPolyRef startRef, endRef;
    float start[3], end[3];
    if (!m.Snap(from, startRef, start) || !m.Snap(to, endRef, end)) return PathStatus::Invalid;

    bool reached = false;
    // The buffer has room for every polygon of the mesh, so the corridor is not cut short.
    const int polyCount =
        m.search.Find(startRef, endRef, start, end, m.filter, kHeuristicWeight, m.pathPolys.data(),
                      static_cast<int>(m.pathPolys.size()), reached);
    if (polyCount == 0) return PathStatus::Invalid;
    const bool partial = !reached;
    const dtPolyRef last = m.pathPolys[static_cast<std::size_t>(polyCount - 1)];
    float goal[3] = {end[0], end[1], end[2]};
    // Unreachable: head for the reachable point nearest the target.
    if (partial && dtStatusFailed(m.query->closestPointOnPoly(last, end, goal, nullptr)))
        return PathStatus::Invalid;

    int cornerCount = 0;
    // With options 0 Detour gives points only where the path turns, not at every edge it crosses.
    const dtStatus pulled = m.query->findStraightPath(
        start, goal, m.pathPolys.data(), polyCount, m.straight.data(), nullptr, nullptr,
        &cornerCount, static_cast<int>(m.straight.size() / 3), 0);
    if (dtStatusFailed(pulled) || cornerCount == 0) return PathStatus::Invalid;
    fullCount = cornerCount;
    const int copied = std::clamp(capacity, 0, cornerCount);
    for (int i = 0; i < copied; ++i) {
        const float* c = &m.straight[static_cast<std::size_t>(i) * 3];
        corners[i] = {c[0], c[1], c[2]};
    }
    return partial ? PathStatus::Partial : PathStatus::Complete;
}

bool NavMesh::SamplePosition(const glm::vec3& point, float maxDistance, glm::vec3& nearest) const {
    // Written this way round so that NaN is refused along with negative distances.
    if (!impl_ || !(maxDistance >= 0.0f)) return false;
    const Impl& m = *impl_;
    // Baked heights come in steps of `cellHeight`, so the vertical reach is two steps longer:
    // distance 1 with cells of 0.2 reaches 1.4 up or down.
    const float slack = m.settings.cellHeight * 2.0f;
    const float extents[3] = {maxDistance, maxDistance + slack, maxDistance};
    const float pos[3] = {point.x, point.y, point.z};
    dtPolyRef ref = 0;
    float onMesh[3];
    if (dtStatusFailed(m.query->findNearestPoly(pos, extents, &m.filter, &ref, onMesh)) || !ref)
        return false;
    const glm::vec3 found(onMesh[0], onMesh[1], onMesh[2]);
    // Detour searched a box, but sideways the limit is a circle: with distance 1, a point 0.9 off
    // in both x and z is about 1.27 away and is refused. `nearest` then keeps its old value.
    const glm::vec2 flat(found.x - point.x, found.z - point.z);
    if (glm::length(flat) > maxDistance || std::abs(found.y - point.y) > maxDistance + slack)
        return false;
    nearest = found;
    return true;
}

bool NavMesh::IsOnNavMesh(const glm::vec3& point, float maxDistance) const {
    glm::vec3 ignored;
    return SamplePosition(point, maxDistance, ignored);
}

// True means blocked. Having no mesh, a start off the mesh or a failed query also counts as
// blocked, with the hit at `from`.
bool NavMesh::Raycast(const glm::vec3& from, const glm::vec3& to, glm::vec3* hitPoint) const {
    if (!impl_) {
        if (hitPoint) *hitPoint = from;
        return true;
    }
    const Impl& m = *impl_;
    dtPolyRef startRef;
    float start[3];
    if (!m.Snap(from, startRef, start)) {
        if (hitPoint) *hitPoint = from;
        return true;
    }
    const float end[3] = {to.x, to.y, to.z};
    // Zeroed, so there is no room for visited polygons and Detour records none.
    dtRaycastHit hit{};
    if (dtStatusFailed(m.query->raycast(startRef, start, end, &m.filter, 0, &hit))) {
        if (hitPoint) *hitPoint = from;
        return true;
    }
    // Detour leaves `t` at FLT_MAX when the ray gets to its end without meeting a wall.
    if (hit.t == FLT_MAX) {
        if (hitPoint) *hitPoint = to;
        return false;
    }
    if (hitPoint) {
        // `t` is the fraction of the way from the snapped start: from x 2 to x 10, 0.25 hits at x
        // 4. The height comes from that line, not from the mesh.
        const glm::vec3 s(start[0], start[1], start[2]);
        *hitPoint = s + (to - s) * hit.t;
    }
    return true;
}

}  // namespace engine

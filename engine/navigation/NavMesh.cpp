#include "engine/navigation/NavMesh.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <system_error>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include <DetourAlloc.h>
#include <DetourCommon.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

namespace engine {
namespace {

// Bump when the bake pipeline or the cache layout changes: old files then
// hash differently and are rebuilt.
constexpr std::uint32_t kFormatVersion = 1;
constexpr char kMagic[8] = {'L', 'S', 'N', 'A', 'V', 'M', 'S', 'H'};
constexpr unsigned short kWalkableFlag = 1;
constexpr long long kMaxGridCells = 20'000'000;       // about 1.1 km square at 0.25 m
constexpr std::uint64_t kMaxCacheBytes = 1ull << 30;  // refuse absurd files
constexpr float kRegionMergeArea = 20.0f * 20.0f;     // cells
constexpr float kMinRegionArea = 1.0f;                // square metres; smaller islands go
constexpr float kMaxEdgeLength = 12.0f;               // world units
constexpr float kMaxSimplificationError = 1.3f;       // cells
// Weight on the path search's distance-to-goal estimate. On a 200 m map with
// 400 obstacles, 1.2 made cross-map searches about four times faster than an
// unweighted search, with paths as long as Detour's own on average (a few
// came out longer, by at most 14%).
constexpr float kHeuristicWeight = 1.2f;

class Fnv1a {
public:
    void Byte(std::uint8_t b) {
        hash_ ^= b;
        hash_ *= 1099511628211ull;
    }
    // Little-endian byte order whatever the machine, so the hash is stable.
    void U32(std::uint32_t v) {
        for (int i = 0; i < 4; ++i) Byte(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    void U64(std::uint64_t v) {
        for (int i = 0; i < 8; ++i) Byte(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    void F32(float v) { U32(std::bit_cast<std::uint32_t>(v)); }
    void Bytes(const unsigned char* data, std::size_t size) {
        for (std::size_t i = 0; i < size; ++i) Byte(data[i]);
    }
    std::uint64_t Value() const { return hash_; }

private:
    std::uint64_t hash_ = 14695981039346656037ull;
};

void HashGeometry(Fnv1a& h, const NavMeshGeometry& g) {
    h.U64(g.vertices.size());
    for (const auto& v : g.vertices) {
        h.F32(v.x);
        h.F32(v.y);
        h.F32(v.z);
    }
    h.U64(g.indices.size());
    for (std::uint32_t i : g.indices) h.U32(i);
}

std::uint64_t Checksum(const unsigned char* data, std::size_t size) {
    Fnv1a h;
    h.Bytes(data, size);
    return h.Value();
}

#pragma pack(push, 1)
struct CacheHeader {
    char magic[8];
    std::uint32_t formatVersion;
    std::uint32_t reserved;
    std::uint64_t inputHash;
    std::uint64_t dataSize;
    std::uint64_t dataChecksum;
};
#pragma pack(pop)

// Recast reports problems through its context; keep the errors for the caller.
class BuildContext : public rcContext {
public:
    BuildContext() : rcContext(true) {}
    std::string errors;

protected:
    void doLog(const rcLogCategory category, const char* msg, const int len) override {
        if (category != RC_LOG_ERROR) return;
        if (!errors.empty()) errors += "; ";
        errors.append(msg, static_cast<std::size_t>(std::max(0, len)));
    }
};

struct RecastDeleter {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
    void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};
template <typename T>
using RecastPtr = std::unique_ptr<T, RecastDeleter>;

// Detour tile data, allocated with dtAlloc; the mesh takes it over on success.
struct TileData {
    unsigned char* data = nullptr;
    int size = 0;
    TileData() = default;
    TileData(const TileData&) = delete;
    TileData& operator=(const TileData&) = delete;
    ~TileData() { dtFree(data); }
    unsigned char* Release() { return std::exchange(data, nullptr); }
};

bool ValidGeometry(const NavMeshGeometry& g, const char* what, std::string& error) {
    if (g.indices.size() % 3 != 0) {
        error = std::string(what) + " indices are not whole triangles";
        return false;
    }
    if (g.vertices.size() > static_cast<std::size_t>(std::numeric_limits<int>::max() / 3)) {
        error = std::string(what) + " has too many vertices";
        return false;
    }
    for (std::uint32_t i : g.indices) {
        if (i >= g.vertices.size()) {
            error = std::string(what) + " index " + std::to_string(i) + " is past its " +
                    std::to_string(g.vertices.size()) + " vertices";
            return false;
        }
    }
    for (const auto& v : g.vertices) {
        if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) {
            error = std::string(what) + " has a vertex that is not a finite number";
            return false;
        }
    }
    return true;
}

bool ValidSettings(const NavMeshSettings& s, std::string& error) {
    const float values[] = {s.agentRadius, s.agentHeight, s.maxClimb, s.cellSize, s.cellHeight};
    for (float v : values) {
        if (!(v > 0.0f) || !std::isfinite(v)) {
            error = "agent sizes, climb and cell sizes must be positive";
            return false;
        }
    }
    if (!(s.maxSlope > 0.0f && s.maxSlope < 90.0f)) {
        error = "the maximum slope must lie between 0 and 90 degrees";
        return false;
    }
    return true;
}

void Flatten(const NavMeshGeometry& g, std::vector<float>& verts, std::vector<int>& tris) {
    verts.clear();
    verts.reserve(g.vertices.size() * 3);
    for (const auto& v : g.vertices) verts.insert(verts.end(), {v.x, v.y, v.z});
    tris.assign(g.indices.begin(), g.indices.end());
}

bool BuildTile(const NavMeshInput& input, TileData& tile, std::string& error) {
    if (!ValidSettings(input.settings, error) ||
        !ValidGeometry(input.walkable, "walkable geometry", error) ||
        !ValidGeometry(input.obstacles, "obstacle geometry", error))
        return false;
    if (input.walkable.indices.empty()) {
        error = "there is no walkable geometry";
        return false;
    }
    const NavMeshSettings& s = input.settings;
    std::vector<float> walkVerts, obstacleVerts;
    std::vector<int> walkTris, obstacleTris;
    Flatten(input.walkable, walkVerts, walkTris);
    Flatten(input.obstacles, obstacleVerts, obstacleTris);
    const int walkVertCount = static_cast<int>(walkVerts.size() / 3);
    const int walkTriCount = static_cast<int>(walkTris.size() / 3);
    const int obstacleVertCount = static_cast<int>(obstacleVerts.size() / 3);
    const int obstacleTriCount = static_cast<int>(obstacleTris.size() / 3);

    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.maxSlope;
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(s.maxClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(kMaxEdgeLength / cfg.cs);
    cfg.maxSimplificationError = kMaxSimplificationError;
    cfg.minRegionArea = static_cast<int>(std::ceil(kMinRegionArea / (cfg.cs * cfg.cs)));
    cfg.mergeRegionArea = static_cast<int>(kRegionMergeArea);
    cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
    cfg.detailSampleDist = 6.0f * cfg.cs;
    cfg.detailSampleMaxError = cfg.ch;
    // Bounds cover what can be walked; obstacles outside them cannot matter.
    rcCalcBounds(walkVerts.data(), walkVertCount, cfg.bmin, cfg.bmax);
    cfg.bmax[1] += s.agentHeight;
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    if (static_cast<long long>(cfg.width) * cfg.height > kMaxGridCells) {
        error = "the walkable area is " + std::to_string(cfg.width) + " x " +
                std::to_string(cfg.height) + " cells, too many: raise the cell size";
        return false;
    }

    BuildContext ctx;
    auto fail = [&](const char* stage) {
        error = std::string(stage) + " failed" + (ctx.errors.empty() ? "" : ": " + ctx.errors);
        return false;
    };

    RecastPtr<rcHeightfield> solid(rcAllocHeightfield());
    if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax,
                                       cfg.cs, cfg.ch))
        return fail("creating the heightfield");
    std::vector<unsigned char> areas(static_cast<std::size_t>(walkTriCount), RC_NULL_AREA);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, walkVerts.data(), walkVertCount,
                            walkTris.data(), walkTriCount, areas.data());
    if (!rcRasterizeTriangles(&ctx, walkVerts.data(), walkVertCount, walkTris.data(), areas.data(),
                              walkTriCount, *solid, cfg.walkableClimb))
        return fail("rasterizing walkable geometry");
    // Lets the mesh flow over curbs and steps; before obstacles go in, so a
    // low obstacle is not turned into a step.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    if (obstacleTriCount > 0) {
        std::vector<unsigned char> none(static_cast<std::size_t>(obstacleTriCount), RC_NULL_AREA);
        // Merge threshold 0: where an obstacle rises above a floor cell, the
        // merged column is the obstacle's (unwalkable), however low it is.
        if (!rcRasterizeTriangles(&ctx, obstacleVerts.data(), obstacleVertCount,
                                  obstacleTris.data(), none.data(), obstacleTriCount, *solid, 0))
            return fail("rasterizing obstacles");
    }
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    RecastPtr<rcCompactHeightfield> compact(rcAllocCompactHeightfield());
    if (!compact ||
        !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *compact))
        return fail("compacting the heightfield");
    solid.reset();
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *compact))
        return fail("eroding by the agent radius");
    if (!rcBuildDistanceField(&ctx, *compact)) return fail("building the distance field");
    if (!rcBuildRegions(&ctx, *compact, 0, cfg.minRegionArea, cfg.mergeRegionArea))
        return fail("building regions");

    RecastPtr<rcContourSet> contours(rcAllocContourSet());
    if (!contours ||
        !rcBuildContours(&ctx, *compact, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours))
        return fail("tracing contours");
    RecastPtr<rcPolyMesh> polys(rcAllocPolyMesh());
    if (!polys || !rcBuildPolyMesh(&ctx, *contours, cfg.maxVertsPerPoly, *polys))
        return fail("building polygons");
    RecastPtr<rcPolyMeshDetail> detail(rcAllocPolyMeshDetail());
    if (!detail || !rcBuildPolyMeshDetail(&ctx, *polys, *compact, cfg.detailSampleDist,
                                          cfg.detailSampleMaxError, *detail))
        return fail("building the height detail");
    if (polys->npolys == 0) {
        error = "no walkable surface is left once the agent's size is taken off";
        return false;
    }
    if (polys->nverts >= 0xffff) {
        error = "the mesh has too many vertices for one tile: raise the cell size";
        return false;
    }
    for (int i = 0; i < polys->npolys; ++i)
        polys->flags[i] = polys->areas[i] == RC_WALKABLE_AREA ? kWalkableFlag : 0;

    dtNavMeshCreateParams params;
    std::memset(&params, 0, sizeof(params));
    params.verts = polys->verts;
    params.vertCount = polys->nverts;
    params.polys = polys->polys;
    params.polyAreas = polys->areas;
    params.polyFlags = polys->flags;
    params.polyCount = polys->npolys;
    params.nvp = polys->nvp;
    params.detailMeshes = detail->meshes;
    params.detailVerts = detail->verts;
    params.detailVertsCount = detail->nverts;
    params.detailTris = detail->tris;
    params.detailTriCount = detail->ntris;
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.maxClimb;
    rcVcopy(params.bmin, polys->bmin);
    rcVcopy(params.bmax, polys->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    if (!dtCreateNavMeshData(&params, &tile.data, &tile.size)) {
        error = "packing the navmesh data failed";
        return false;
    }
    return true;
}

int Align4(int x) {
    return (x + 3) & ~3;
}

// Detour trusts a tile's header when it lays the tile out in memory, so a
// header whose counts do not add up to the data's size is refused first.
bool TileLayoutMatches(const unsigned char* data, std::size_t size) {
    if (size < sizeof(dtMeshHeader)) return false;
    dtMeshHeader h;
    std::memcpy(&h, data, sizeof(h));
    if (h.magic != DT_NAVMESH_MAGIC || h.version != DT_NAVMESH_VERSION) return false;
    const int counts[] = {h.polyCount,       h.vertCount,      h.maxLinkCount, h.detailMeshCount,
                          h.detailVertCount, h.detailTriCount, h.bvNodeCount,  h.offMeshConCount};
    for (int c : counts)
        if (c < 0 || c > (1 << 24)) return false;
    const long long expected =
        static_cast<long long>(Align4(sizeof(dtMeshHeader))) +
        Align4(static_cast<int>(sizeof(float)) * 3 * h.vertCount) +
        Align4(static_cast<int>(sizeof(dtPoly)) * h.polyCount) +
        Align4(static_cast<int>(sizeof(dtLink)) * h.maxLinkCount) +
        Align4(static_cast<int>(sizeof(dtPolyDetail)) * h.detailMeshCount) +
        Align4(static_cast<int>(sizeof(float)) * 3 * h.detailVertCount) +
        Align4(4 * h.detailTriCount) + Align4(static_cast<int>(sizeof(dtBVNode)) * h.bvNodeCount) +
        Align4(static_cast<int>(sizeof(dtOffMeshConnection)) * h.offMeshConCount);
    return expected == static_cast<long long>(size);
}

}  // namespace

namespace {

// A* over the polygons of the mesh's one tile. Detour's own search hashes
// its nodes and keeps the heuristic admissible; on a large open map full of
// obstacles that explores most of the map for a long path. Here nodes are
// indexed by polygon and the heuristic is weighted a little, which keeps the
// search near the line between the ends; string pulling straightens the
// corridor afterwards, so paths stay within a few percent of the shortest.
class CorridorSearch {
public:
    void Init(const dtNavMesh& mesh, const dtMeshTile& tile) {
        mesh_ = &mesh;
        tile_ = &tile;
        base_ = mesh.getPolyRefBase(&tile);
        nodes_.assign(static_cast<std::size_t>(tile.header->polyCount), Node{});
        heap_.reserve(nodes_.size());
    }

    // Writes the corridor of polygons from start to end (or to the polygon
    // nearest the end when it cannot be reached) and returns its length.
    int Find(dtPolyRef startRef, dtPolyRef endRef, const float* startPos, const float* endPos,
             const dtQueryFilter& filter, float weight, dtPolyRef* path, int maxPath,
             bool& reached) {
        NextStamp();
        heap_.clear();
        const int start = Index(startRef);
        const int end = Index(endRef);
        Node& s = Visit(start);
        s.g = 0;
        dtVcopy(s.pos, startPos);
        s.f = dtVdist(startPos, endPos) * weight;
        s.parent = -1;
        Push(start);
        int best = start;
        float bestDistance = dtVdist(startPos, endPos);
        reached = false;
        while (!heap_.empty()) {
            const int current = Pop();
            if (current == end) {
                best = end;
                reached = true;
                break;
            }
            const Node& cur = nodes_[static_cast<std::size_t>(current)];
            const dtPoly& poly = tile_->polys[current];
            for (unsigned l = poly.firstLink; l != DT_NULL_LINK; l = tile_->links[l].next) {
                const dtLink& link = tile_->links[l];
                if (!link.ref) continue;
                const int next = Index(link.ref);
                if (next == cur.parent) continue;
                const dtPoly& nextPoly = tile_->polys[next];
                if ((nextPoly.flags & filter.getIncludeFlags()) == 0 ||
                    (nextPoly.flags & filter.getExcludeFlags()) != 0)
                    continue;
                float mid[3];
                EdgeMidpoint(poly, link, mid);
                float g = cur.g + dtVdist(cur.pos, mid);
                float h;
                if (next == end) {
                    g += dtVdist(mid, endPos);
                    h = 0;
                } else {
                    h = dtVdist(mid, endPos);
                }
                Node& n = nodes_[static_cast<std::size_t>(next)];
                const bool seen = n.stamp == stamp_;
                if (seen && g >= n.g) continue;
                if (!seen) Visit(next);
                n.g = g;
                n.f = g + h * weight;
                dtVcopy(n.pos, mid);
                n.parent = current;
                if (n.heap >= 0)
                    SiftUp(n.heap);
                else
                    Push(next);
                if (h < bestDistance) {
                    bestDistance = h;
                    best = next;
                }
            }
        }
        int length = 0;
        for (int i = best; i >= 0; i = nodes_[static_cast<std::size_t>(i)].parent) ++length;
        const int kept = std::min(length, maxPath);
        int i = best;
        for (int skip = length - kept; skip > 0; --skip)
            i = nodes_[static_cast<std::size_t>(i)].parent;
        for (int k = kept - 1; k >= 0; --k) {
            path[k] = base_ | static_cast<dtPolyRef>(i);
            i = nodes_[static_cast<std::size_t>(i)].parent;
        }
        return kept;
    }

private:
    struct Node {
        float g = 0, f = 0;
        float pos[3] = {0, 0, 0};
        int parent = -1;
        int heap = -1;            // position in the open list, -1 when not in it
        std::uint32_t stamp = 0;  // == stamp_: visited in this search
    };

    int Index(dtPolyRef ref) const { return static_cast<int>(mesh_->decodePolyIdPoly(ref)); }

    void NextStamp() {
        if (++stamp_ == 0) {
            for (auto& n : nodes_) n.stamp = 0;
            stamp_ = 1;
        }
    }
    Node& Visit(int i) {
        Node& n = nodes_[static_cast<std::size_t>(i)];
        n.stamp = stamp_;
        n.heap = -1;
        return n;
    }

    void EdgeMidpoint(const dtPoly& poly, const dtLink& link, float* mid) const {
        const float* va = &tile_->verts[poly.verts[link.edge] * 3];
        const float* vb = &tile_->verts[poly.verts[(link.edge + 1) % poly.vertCount] * 3];
        if (link.side != 0xff && (link.bmin != 0 || link.bmax != 255)) {
            // A link across a tile border covers part of the edge.
            const float s = 1.0f / 255.0f;
            float a[3], b[3];
            dtVlerp(a, va, vb, link.bmin * s);
            dtVlerp(b, va, vb, link.bmax * s);
            dtVlerp(mid, a, b, 0.5f);
        } else {
            dtVlerp(mid, va, vb, 0.5f);
        }
    }

    float F(int heapPos) const {
        return nodes_[static_cast<std::size_t>(heap_[static_cast<std::size_t>(heapPos)])].f;
    }
    void Place(int heapPos, int node) {
        heap_[static_cast<std::size_t>(heapPos)] = node;
        nodes_[static_cast<std::size_t>(node)].heap = heapPos;
    }
    void Push(int node) {
        heap_.push_back(node);
        SiftUp(static_cast<int>(heap_.size()) - 1);
    }
    int Pop() {
        const int top = heap_.front();
        nodes_[static_cast<std::size_t>(top)].heap = -1;
        const int last = heap_.back();
        heap_.pop_back();
        if (!heap_.empty()) {
            Place(0, last);
            SiftDown(0);
        }
        return top;
    }
    void SiftUp(int pos) {
        const int node = heap_[static_cast<std::size_t>(pos)];
        const float f = nodes_[static_cast<std::size_t>(node)].f;
        while (pos > 0) {
            const int parent = (pos - 1) / 2;
            if (F(parent) <= f) break;
            Place(pos, heap_[static_cast<std::size_t>(parent)]);
            pos = parent;
        }
        Place(pos, node);
    }
    void SiftDown(int pos) {
        const int count = static_cast<int>(heap_.size());
        const int node = heap_[static_cast<std::size_t>(pos)];
        const float f = nodes_[static_cast<std::size_t>(node)].f;
        for (;;) {
            int child = 2 * pos + 1;
            if (child >= count) break;
            if (child + 1 < count && F(child + 1) < F(child)) ++child;
            if (F(child) >= f) break;
            Place(pos, heap_[static_cast<std::size_t>(child)]);
            pos = child;
        }
        Place(pos, node);
    }

    const dtNavMesh* mesh_ = nullptr;
    const dtMeshTile* tile_ = nullptr;
    dtPolyRef base_ = 0;
    std::vector<Node> nodes_;
    std::vector<int> heap_;
    std::uint32_t stamp_ = 0;
};

}  // namespace

struct NavMesh::Impl {
    dtNavMesh* mesh = nullptr;
    dtNavMeshQuery* query = nullptr;
    dtQueryFilter filter;
    NavMeshSettings settings;
    int polyCount = 0;
    float snapExtents[3] = {0, 0, 0};
    // Scratch reused by every query.
    mutable std::vector<dtPolyRef> pathPolys;
    mutable std::vector<float> straight;
    mutable CorridorSearch search;

    Impl() = default;
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;
    ~Impl() {
        dtFreeNavMeshQuery(query);
        dtFreeNavMesh(mesh);
    }

    // Takes over the tile data on success.
    static std::unique_ptr<Impl> Adopt(TileData& tile, const NavMeshSettings& settings,
                                       std::string& error) {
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
        if (m.getMaxTiles() != 1 || !m.getTile(0) || !m.getTile(0)->header) {
            error = "the navmesh data is not a single tile";
            return nullptr;
        }
        impl->search.Init(m, *m.getTile(0));
        // A corridor holds each polygon at most once; a straight path has at
        // most one corner per portal plus its ends.
        impl->pathPolys.resize(static_cast<std::size_t>(std::max(1, impl->polyCount)));
        impl->straight.resize((impl->pathPolys.size() + 2) * 3);
        impl->settings = settings;
        impl->snapExtents[0] = impl->snapExtents[2] = 2.0f * settings.agentRadius;
        impl->snapExtents[1] = 0.5f * settings.agentHeight;
        return impl;
    }

    bool Snap(const glm::vec3& p, dtPolyRef& ref, float* onMesh) const {
        const float pos[3] = {p.x, p.y, p.z};
        ref = 0;
        return dtStatusSucceed(query->findNearestPoly(pos, snapExtents, &filter, &ref, onMesh)) &&
               ref != 0;
    }
};

NavMesh::NavMesh() = default;
NavMesh::~NavMesh() = default;
NavMesh::NavMesh(NavMesh&&) noexcept = default;
NavMesh& NavMesh::operator=(NavMesh&&) noexcept = default;

std::uint64_t NavMesh::InputHash(const NavMeshInput& input) {
    Fnv1a h;
    h.Bytes(reinterpret_cast<const unsigned char*>(kMagic), sizeof(kMagic));
    h.U32(kFormatVersion);
    h.U32(static_cast<std::uint32_t>(DT_NAVMESH_VERSION));
    const NavMeshSettings& s = input.settings;
    for (float v : {s.agentRadius, s.agentHeight, s.maxClimb, s.maxSlope, s.cellSize, s.cellHeight})
        h.F32(v);
    HashGeometry(h, input.walkable);
    HashGeometry(h, input.obstacles);
    return h.Value();
}

std::filesystem::path NavMesh::CacheFile(const std::filesystem::path& cacheDir,
                                         std::uint64_t inputHash) {
    char name[32];
    std::snprintf(name, sizeof(name), "navmesh-%016llx.bin",
                  static_cast<unsigned long long>(inputHash));
    return cacheDir / name;
}

bool NavMesh::Bake(const NavMeshInput& input, std::string* error) {
    std::string why;
    TileData tile;
    std::unique_ptr<Impl> built;
    if (BuildTile(input, tile, why)) built = Impl::Adopt(tile, input.settings, why);
    if (!built) {
        if (error) *error = why;
        return false;
    }
    impl_ = std::move(built);
    return true;
}

namespace {

bool ReadCache(const std::filesystem::path& file, std::uint64_t hash, TileData& tile,
               std::string& why) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        why = "it could not be opened";
        return false;
    }
    CacheHeader header;
    if (!in.read(reinterpret_cast<char*>(&header), sizeof(header))) {
        why = "it is shorter than its header";
        return false;
    }
    if (std::memcmp(header.magic, kMagic, sizeof(kMagic)) != 0 ||
        header.formatVersion != kFormatVersion) {
        why = "it is not a navmesh cache of this version";
        return false;
    }
    if (header.inputHash != hash) {
        why = "it was baked from other input";
        return false;
    }
    if (header.dataSize == 0 || header.dataSize > kMaxCacheBytes) {
        why = "its size field is out of range";
        return false;
    }
    tile.size = static_cast<int>(header.dataSize);
    tile.data = static_cast<unsigned char*>(dtAlloc(tile.size, DT_ALLOC_PERM));
    if (!tile.data) {
        why = "out of memory";
        return false;
    }
    if (!in.read(reinterpret_cast<char*>(tile.data), tile.size) || in.peek() != EOF) {
        why = "its length does not match its header";
        return false;
    }
    if (Checksum(tile.data, header.dataSize) != header.dataChecksum) {
        why = "its checksum does not match";
        return false;
    }
    return true;
}

bool WriteCache(const std::filesystem::path& file, std::uint64_t hash, const TileData& tile,
                std::string& why) {
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    if (ec) {
        why = "the folder could not be created (" + ec.message() + ")";
        return false;
    }
    // A unique temporary name, so concurrent bakes never write into one file;
    // the rename makes the finished file appear whole or not at all.
    static std::atomic<unsigned> counter{0};
    std::filesystem::path temp = file;
    temp += ".tmp." + std::to_string(::getpid()) + "." + std::to_string(counter++);
    CacheHeader header{};
    std::memcpy(header.magic, kMagic, sizeof(kMagic));
    header.formatVersion = kFormatVersion;
    header.inputHash = hash;
    header.dataSize = static_cast<std::uint64_t>(tile.size);
    header.dataChecksum = Checksum(tile.data, header.dataSize);
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(&header), sizeof(header));
        out.write(reinterpret_cast<const char*>(tile.data), tile.size);
        out.close();
        if (!out) {
            std::filesystem::remove(temp, ec);
            why = "writing the file failed";
            return false;
        }
    }
    std::filesystem::rename(temp, file, ec);
    if (ec) {
        why = "the file could not be put in place (" + ec.message() + ")";
        std::filesystem::remove(temp, ec);
        return false;
    }
    return true;
}

void AddSentence(std::string& message, const std::string& sentence) {
    if (!message.empty()) message += ' ';
    message += sentence;
}

}  // namespace

NavMeshBuildReport NavMesh::BakeOrLoad(const NavMeshInput& input,
                                       const std::filesystem::path& cacheDir) {
    NavMeshBuildReport report;
    report.inputHash = InputHash(input);
    report.cacheFile = CacheFile(cacheDir, report.inputHash);

    std::error_code ec;
    if (std::filesystem::exists(report.cacheFile, ec)) {
        std::string why;
        TileData tile;
        std::unique_ptr<Impl> loaded;
        if (ReadCache(report.cacheFile, report.inputHash, tile, why))
            loaded = Impl::Adopt(tile, input.settings, why);
        if (loaded) {
            impl_ = std::move(loaded);
            report.ok = true;
            report.loadedFromCache = true;
            return report;
        }
        report.message = "The cached navmesh " + report.cacheFile.string() +
                         " could not be used (" + why + "); it is baked again.";
    }

    std::string why;
    TileData tile;
    if (!BuildTile(input, tile, why)) {
        AddSentence(report.message, "The navmesh bake failed: " + why + ".");
        return report;
    }
    std::string writeWhy;
    report.cacheWritten = WriteCache(report.cacheFile, report.inputHash, tile, writeWhy);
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

int NavMesh::PolygonCount() const {
    return impl_ ? impl_->polyCount : 0;
}

const NavMeshSettings& NavMesh::Settings() const {
    static const NavMeshSettings kDefaults;
    return impl_ ? impl_->settings : kDefaults;
}

PathStatus NavMesh::CalculatePath(const glm::vec3& from, const glm::vec3& to, glm::vec3* corners,
                                  int capacity, int& fullCount) const {
    fullCount = 0;
    if (!impl_) return PathStatus::Invalid;
    const Impl& m = *impl_;
    dtPolyRef startRef, endRef;
    float start[3], end[3];
    if (!m.Snap(from, startRef, start) || !m.Snap(to, endRef, end)) return PathStatus::Invalid;

    bool reached = false;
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
    if (!impl_ || !(maxDistance >= 0.0f)) return false;
    const Impl& m = *impl_;
    const float slack = m.settings.cellHeight * 2.0f;
    const float extents[3] = {maxDistance, maxDistance + slack, maxDistance};
    const float pos[3] = {point.x, point.y, point.z};
    dtPolyRef ref = 0;
    float onMesh[3];
    if (dtStatusFailed(m.query->findNearestPoly(pos, extents, &m.filter, &ref, onMesh)) || !ref)
        return false;
    const glm::vec3 found(onMesh[0], onMesh[1], onMesh[2]);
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
    dtRaycastHit hit{};
    if (dtStatusFailed(m.query->raycast(startRef, start, end, &m.filter, 0, &hit))) {
        if (hitPoint) *hitPoint = from;
        return true;
    }
    if (hit.t == FLT_MAX) {
        if (hitPoint) *hitPoint = to;
        return false;
    }
    if (hitPoint) {
        const glm::vec3 s(start[0], start[1], start[2]);
        *hitPoint = s + (to - s) * hit.t;
    }
    return true;
}

}  // namespace engine

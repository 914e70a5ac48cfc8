/*
 * Turns walkable and obstacle triangles into one packed Detour tile by running Recast's voxel
 * pipeline from start to end. Input is checked first, because the later stages index and measure
 * the geometry without checking it again. Each stage feeds the next through a Recast structure
 * held by an owning pointer, so a failure can return at once and still free what was built. The
 * result leaves through the caller's tile, and a failure leaves through the error string. The
 * order of the rasterizing and filtering steps decides which cells stay walkable.
 */
#include "engine/navigation/NavMeshBake.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

namespace engine {
namespace {

// Detour's query filters test polygon flags against an include mask, so a polygon needs a nonzero
// flag to be usable at all.
constexpr unsigned short kWalkableFlag = 1;
constexpr long long kMaxGridCells = 20'000'000;    // about 1.1 km square at 0.25 m
// Smaller regions are merged into a neighbour where possible. Counted in cells, so 400 cells cover
// 25 square metres at a 0.25 cell size and less at a finer one.
constexpr float kRegionMergeArea = 20.0f * 20.0f;  // cells
constexpr float kMinRegionArea = 1.0f;             // square metres; smaller islands go
constexpr float kMaxEdgeLength = 12.0f;            // world units
constexpr float kMaxSimplificationError = 1.3f;    // cells

// Recast reports problems through its context; keep the errors for the caller.
class BuildContext : public rcContext {
public:
    // True enables logging; with it off, rcContext drops messages before they reach doLog.
    BuildContext() : rcContext(true) {}
    std::string errors;

protected:
    void doLog(const rcLogCategory category, const char* msg, const int len) override {
        if (category != RC_LOG_ERROR) return;
        if (!errors.empty()) errors += "; ";
        // A negative length cast to size_t would become huge, hence the clamp to 0.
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

// Empty geometry passes, since having no obstacles is normal; BakeTile itself rejects an empty
// walkable set.
bool ValidGeometry(const NavMeshGeometry& g, const char* what, std::string& error) {
    if (g.indices.size() % 3 != 0) {
        error = std::string(what) + " indices are not whole triangles";
        return false;
    }
    // Flatten stores three floats per vertex, and Recast counts and indexes with int. The limit
    // keeps vertices * 3 within int, and so also every index that passes the next check.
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
    // The grid bounds come from these coordinates, and converting a NaN or infinite extent to a
    // cell count is undefined.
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
        // Written as a negated comparison so that NaN, which compares false with everything, is
        // rejected too. Infinity passes the first test and needs the second.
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

}  // namespace

NavMeshTile::~NavMeshTile() {
    // After Release the pointer is null and dtFree does nothing, so the mesh that took the data
    // over stays its only owner.
    dtFree(data);
}

// Pass an empty tile: its pointer is overwritten, not freed. Only the packing call at the end
// writes to it, so an earlier failure leaves it as it was.
bool BakeTile(const NavMeshInput& input, NavMeshTile& tile, std::string& error) {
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
    // Rounding goes against the agent, so the mesh does not promise more than fits. Height 1.75 at
    // cell height 0.5 is 3.5, taken as 4 cells; climb 0.9 at 0.25 is 3.6, taken as 3; radius 0.6
    // at cell size 0.25 is 2.4, taken as 3.
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(s.maxClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(kMaxEdgeLength / cfg.cs);
    cfg.maxSimplificationError = kMaxSimplificationError;
    // A world area turned into cells: at a 0.25 cell size, 1 / 0.0625 gives 16 cells.
    cfg.minRegionArea = static_cast<int>(std::ceil(kMinRegionArea / (cfg.cs * cfg.cs)));
    cfg.mergeRegionArea = static_cast<int>(kRegionMergeArea);
    // Detour polygons have room for this many corners, and packing refuses a larger value.
    cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
    cfg.detailSampleDist = 6.0f * cfg.cs;
    cfg.detailSampleMaxError = cfg.ch;
    // Bounds cover what can be walked; obstacles outside them cannot matter.
    rcCalcBounds(walkVerts.data(), walkVertCount, cfg.bmin, cfg.bmax);
    // Room above the highest floor. A flat floor would otherwise give a box of no height, and a
    // beam hanging just over it would be clipped away instead of limiting the headroom.
    cfg.bmax[1] += s.agentHeight;
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    // Widened before multiplying: 100000 x 100000 cells would overflow int and could slip under
    // the limit.
    if (static_cast<long long>(cfg.width) * cfg.height > kMaxGridCells) {
        error = "the walkable area is " + std::to_string(cfg.width) + " x " +
                std::to_string(cfg.height) + " cells, too many: raise the cell size";
        return false;
    }

    BuildContext ctx;
    // Returns false so that a stage can report and leave in one statement; whatever Recast logged
    // so far is appended to the stage name.
    auto fail = [&](const char* stage) {
        error = std::string(stage) + " failed" + (ctx.errors.empty() ? "" : ": " + ctx.errors);
        return false;
    };

    RecastPtr<rcHeightfield> solid(rcAllocHeightfield());
    if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax,
                                       cfg.cs, cfg.ch))
        return fail("creating the heightfield");
    // Marking only sets triangles within the slope limit. Steeper ones keep the null area but are
    // still rasterized, so they stand as solid, unwalkable surfaces.
    std::vector<unsigned char> areas(static_cast<std::size_t>(walkTriCount), RC_NULL_AREA);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, walkVerts.data(), walkVertCount,
                            walkTris.data(), walkTriCount, areas.data());
    if (!rcRasterizeTriangles(&ctx, walkVerts.data(), walkVertCount, walkTris.data(), areas.data(),
                              walkTriCount, *solid, cfg.walkableClimb))
        return fail("rasterizing walkable geometry");
    // Lets the mesh flow over curbs and steps; before obstacles go in, so a
    // low obstacle is not turned into a step.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    // An obstacle whose top falls in the same height cell as the floor leaves that floor walkable,
    // because the higher area id wins when the tops are equal.
    if (obstacleTriCount > 0) {
        std::vector<unsigned char> none(static_cast<std::size_t>(obstacleTriCount), RC_NULL_AREA);
        // Merge threshold 0: where an obstacle rises above a floor cell, the
        // merged column is the obstacle's (unwalkable), however low it is.
        if (!rcRasterizeTriangles(&ctx, obstacleVerts.data(), obstacleVertCount,
                                  obstacleTris.data(), none.data(), obstacleTriCount, *solid, 0))
            return fail("rasterizing obstacles");
    }
    // Both filters need the obstacles in place: the drop to a neighbour and the free height above
    // a floor are measured between solid spans. Floor under a low obstacle loses its walkable mark
    // here.
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    RecastPtr<rcCompactHeightfield> compact(rcAllocCompactHeightfield());
    if (!compact ||
        !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *compact))
        return fail("compacting the heightfield");
    // The compact field holds its own copy of the open space, so the solid one can go before the
    // later stages allocate.
    solid.reset();
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *compact))
        return fail("eroding by the agent radius");
    // Region building grows outward from the cells farthest from a border, so it needs the
    // distances first, and those must be taken after erosion.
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
    // Erosion and the region minimum can remove everything, for example on a ledge narrower than
    // the agent. Checked here because packing would fail without saying why.
    if (polys->npolys == 0) {
        error = "no walkable surface is left once the agent's size is taken off";
        return false;
    }
    // Vertex indices are 16 bits wide and 0xffff marks an unused corner, so Detour cannot pack
    // this many.
    if (polys->nverts >= 0xffff) {
        error = "the mesh has too many vertices for one tile: raise the cell size";
        return false;
    }
    for (int i = 0; i < polys->npolys; ++i)
        polys->flags[i] = polys->areas[i] == RC_WALKABLE_AREA ? kWalkableFlag : 0;

    dtNavMeshCreateParams params;
    // Zero means no off-mesh connections and tile position 0, 0, which suits a mesh of a single
    // tile.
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
    // Detour takes these in world units, so they come from the settings and not from the cell
    // counts in cfg.
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.maxClimb;
    // Polygon vertices are whole cell steps from this corner. Detour rebuilds world positions from
    // it with cs and ch, so all three must match the bake.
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

}  // namespace engine

/*
 * Runs a weighted A* over the polygons of one tile, with a binary heap of polygon indices as the
 * open list. Init sizes the nodes for the tile and must come before Find. A Find raises a stamp
 * instead of clearing the nodes, expands until the end is popped or the heap runs dry, then
 * follows the parents back to write the corridor.
 */
#include "engine/navigation/CorridorSearch.h"

#include <algorithm>

namespace engine {

void CorridorSearch::Init(const dtNavMesh& mesh, const dtMeshTile& tile) {
    mesh_ = &mesh;
    tile_ = &tile;
    base_ = mesh.getPolyRefBase(&tile);
    nodes_.assign(static_cast<std::size_t>(tile.header->polyCount), Node{});
    // A node is in the heap at most once, so it never outgrows this.
    heap_.reserve(nodes_.size());
}

int CorridorSearch::Find(dtPolyRef startRef, dtPolyRef endRef, const float* startPos,
                         const float* endPos, const dtQueryFilter& filter, float weight,
                         dtPolyRef* path, int maxPath, bool& reached) {
    // Local copies: stores into the nodes cannot then be taken to overwrite them.
    const float goal[3] = {endPos[0], endPos[1], endPos[2]};
    const unsigned short includeFlags = filter.getIncludeFlags();
    const unsigned short excludeFlags = filter.getExcludeFlags();
    NextStamp();
    heap_.clear();
    const int start = Index(startRef);
    const int end = Index(endRef);
    Node& s = Visit(start);
    s.g = 0;
    dtVcopy(s.pos, startPos);
    s.f = dtVdist(startPos, goal) * weight;
    s.parent = -1;
    Push(start);
    int best = start;
    float bestDistance = dtVdist(startPos, goal);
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
            if ((nextPoly.flags & includeFlags) == 0 || (nextPoly.flags & excludeFlags) != 0)
                continue;
            float mid[3];
            EdgeMidpoint(poly, link, mid);
            float g = cur.g + dtVdist(cur.pos, mid);
            float h;
            // The last stretch to the goal is paid here: g 10, 3 to the edge and 4 on to the goal
            // give g 17 and h 0.
            if (next == end) {
                g += dtVdist(mid, goal);
                h = 0;
            } else {
                h = dtVdist(mid, goal);
            }
            Node& n = nodes_[static_cast<std::size_t>(next)];
            // Read before Visit, which sets the stamp; g from an earlier search means nothing.
            const bool seen = n.stamp == stamp_;
            if (seen && g >= n.g) continue;
            if (!seen) Visit(next);
            n.g = g;
            n.f = g + h * weight;
            dtVcopy(n.pos, mid);
            n.parent = current;
            // A node popped earlier has heap -1 and goes in again when a cheaper way to it turns
            // up.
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
    // With length 10 and `maxPath` 8, the two polygons farthest from the start are skipped.
    for (int skip = length - kept; skip > 0; --skip) i = nodes_[static_cast<std::size_t>(i)].parent;
    for (int k = kept - 1; k >= 0; --k) {
        path[k] = base_ | static_cast<dtPolyRef>(i);
        i = nodes_[static_cast<std::size_t>(i)].parent;
    }
    return kept;
}

}  // namespace engine

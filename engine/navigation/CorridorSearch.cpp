#include "engine/navigation/CorridorSearch.h"

#include <algorithm>

#include <DetourCommon.h>

namespace engine {

void CorridorSearch::Init(const dtNavMesh& mesh, const dtMeshTile& tile) {
    mesh_ = &mesh;
    tile_ = &tile;
    base_ = mesh.getPolyRefBase(&tile);
    nodes_.assign(static_cast<std::size_t>(tile.header->polyCount), Node{});
    heap_.reserve(nodes_.size());
}

int CorridorSearch::Find(dtPolyRef startRef, dtPolyRef endRef, const float* startPos,
                         const float* endPos, const dtQueryFilter& filter, float weight,
                         dtPolyRef* path, int maxPath, bool& reached) {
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
    for (int skip = length - kept; skip > 0; --skip) i = nodes_[static_cast<std::size_t>(i)].parent;
    for (int k = kept - 1; k >= 0; --k) {
        path[k] = base_ | static_cast<dtPolyRef>(i);
        i = nodes_[static_cast<std::size_t>(i)].parent;
    }
    return kept;
}

void CorridorSearch::NextStamp() {
    if (++stamp_ == 0) {
        for (auto& n : nodes_) n.stamp = 0;
        stamp_ = 1;
    }
}

CorridorSearch::Node& CorridorSearch::Visit(int i) {
    Node& n = nodes_[static_cast<std::size_t>(i)];
    n.stamp = stamp_;
    n.heap = -1;
    return n;
}

void CorridorSearch::EdgeMidpoint(const dtPoly& poly, const dtLink& link, float* mid) const {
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

void CorridorSearch::Push(int node) {
    heap_.push_back(node);
    SiftUp(static_cast<int>(heap_.size()) - 1);
}

int CorridorSearch::Pop() {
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

void CorridorSearch::SiftUp(int pos) {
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

void CorridorSearch::SiftDown(int pos) {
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

}  // namespace engine

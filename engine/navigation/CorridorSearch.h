#pragma once

// Inside the navigation module only.

#include <cstdint>
#include <vector>

#include <DetourCommon.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

namespace engine {

// A* over the polygons of a one-tile mesh. Detour's own search hashes its
// nodes and keeps the heuristic admissible; on a large open map full of
// obstacles that explores most of the map for a long path. Here nodes are
// indexed by polygon and the heuristic is weighted a little, which keeps the
// search near the line between the ends; string pulling straightens the
// corridor afterwards. Checked against Detour's own search on one mesh
// (CorridorSearchReferenceTest): the same reachability, single paths within
// about 10% either way, the total over 300 paths within 0.3%.
// Reuses its buffers: a search never allocates.
class CorridorSearch {
public:
    void Init(const dtNavMesh& mesh, const dtMeshTile& tile);

    // Writes the corridor of polygons from start to end (or to the polygon
    // nearest the end when it cannot be reached, with `reached` false) and
    // returns its length, at most `maxPath` (the polygons nearest the start
    // are kept). Costs are distances between the midpoints of the edges
    // crossed; the estimate to the goal is the straight distance times
    // `weight`.
    int Find(dtPolyRef startRef, dtPolyRef endRef, const float* startPos, const float* endPos,
             const dtQueryFilter& filter, float weight, dtPolyRef* path, int maxPath,
             bool& reached);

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

}  // namespace engine

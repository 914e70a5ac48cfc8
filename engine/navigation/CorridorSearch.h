#pragma once

// Inside the navigation module only.

#include <cstdint>
#include <vector>

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

namespace engine {

// A* over the polygons of a one-tile mesh. Detour's own search hashes its
// nodes and keeps the heuristic admissible; on a large open map full of
// obstacles that explores most of the map for a long path. Here nodes are
// indexed by polygon and the heuristic is weighted a little, which keeps the
// search near the line between the ends; string pulling straightens the
// corridor afterwards, so paths stay within a few percent of the shortest.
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
    void NextStamp();
    Node& Visit(int i);
    void EdgeMidpoint(const dtPoly& poly, const dtLink& link, float* mid) const;

    float F(int heapPos) const {
        return nodes_[static_cast<std::size_t>(heap_[static_cast<std::size_t>(heapPos)])].f;
    }
    void Place(int heapPos, int node) {
        heap_[static_cast<std::size_t>(heapPos)] = node;
        nodes_[static_cast<std::size_t>(node)].heap = heapPos;
    }
    void Push(int node);
    int Pop();
    void SiftUp(int pos);
    void SiftDown(int pos);

    const dtNavMesh* mesh_ = nullptr;
    const dtMeshTile* tile_ = nullptr;
    dtPolyRef base_ = 0;
    std::vector<Node> nodes_;
    std::vector<int> heap_;
    std::uint32_t stamp_ = 0;
};

}  // namespace engine

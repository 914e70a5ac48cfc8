#pragma once

// Inside the navigation module only.

#include <string>
#include <utility>

#include "engine/navigation/NavMeshInput.h"

namespace engine {

// The packed data of a one-tile Detour mesh, allocated with Detour's
// allocator and freed with it unless a mesh takes it over (Release).
struct NavMeshTile {
    unsigned char* data = nullptr;
    int size = 0;  // bytes

    NavMeshTile() = default;
    NavMeshTile(const NavMeshTile&) = delete;
    NavMeshTile& operator=(const NavMeshTile&) = delete;
    ~NavMeshTile();
    unsigned char* Release() { return std::exchange(data, nullptr); }
};

// Voxelises the walkable geometry, cuts the obstacles out, erodes by the
// agent radius and packs the polygons into one tile. On failure `error` says
// why in a phrase ("there is no walkable geometry").
bool BakeTile(const NavMeshInput& input, NavMeshTile& tile, std::string& error);

}  // namespace engine

#pragma once

#include <glm/glm.hpp>

#include "engine/navigation/NavMeshInput.h"

namespace engine::test {

// A flat square floor at y = 0 from -half to +half on X and Z.
inline void AddFloor(NavMeshGeometry& g, float halfX, float halfZ, glm::vec3 center = {}) {
    const glm::vec3 a = center + glm::vec3(-halfX, 0, -halfZ);
    const glm::vec3 b = center + glm::vec3(halfX, 0, -halfZ);
    const glm::vec3 c = center + glm::vec3(halfX, 0, halfZ);
    const glm::vec3 d = center + glm::vec3(-halfX, 0, halfZ);
    // Counter-clockwise seen from above.
    g.AddTriangle(a, d, c);
    g.AddTriangle(a, c, b);
}

// A wall standing on the floor: from (x0, z0) to (x1, z1) in plan, 2 m high.
inline void AddWall(NavMeshGeometry& g, float x0, float z0, float x1, float z1) {
    const glm::vec3 lo(std::min(x0, x1), 0, std::min(z0, z1));
    const glm::vec3 hi(std::max(x0, x1), 2, std::max(z0, z1));
    g.AddBox((lo + hi) * 0.5f, (hi - lo) * 0.5f);
}

// 40 x 40 m floor; a wall across the middle (x -1..1, z -8..8); a closed
// pen of walls around (10, 10) with a 4 x 4 m yard inside.
inline NavMeshInput WallAndPen() {
    NavMeshInput in;
    AddFloor(in.walkable, 20, 20);
    AddWall(in.obstacles, -1, -8, 1, 8);
    AddWall(in.obstacles, 7.6f, 7.6f, 12.4f, 8.0f);
    AddWall(in.obstacles, 7.6f, 12.0f, 12.4f, 12.4f);
    AddWall(in.obstacles, 7.6f, 8.0f, 8.0f, 12.0f);
    AddWall(in.obstacles, 12.0f, 8.0f, 12.4f, 12.0f);
    return in;
}

// 60 x 20 m corridor crossed by eleven staggered walls, open alternately at
// the top and the bottom: a path from one end to the other zigzags.
inline NavMeshInput Slalom() {
    NavMeshInput in;
    AddFloor(in.walkable, 30, 10);
    for (int i = 0; i <= 10; ++i) {
        const float x = -25.0f + 5.0f * static_cast<float>(i);
        if (i % 2 == 0)
            AddWall(in.obstacles, x - 0.25f, -10, x + 0.25f, 4);
        else
            AddWall(in.obstacles, x - 0.25f, -4, x + 0.25f, 10);
    }
    return in;
}

}  // namespace engine::test

#pragma once

#include <cstdint>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace engine {

// Agent and voxel sizes of a bake, world units unless noted.
struct NavMeshSettings {
    float agentRadius = 0.5f;
    float agentHeight = 2.0f;
    float maxClimb = 0.4f;   // highest step the agent walks up
    float maxSlope = 45.0f;  // degrees
    float cellSize = 0.25f;  // horizontal voxel size; smaller is finer and slower to bake
    float cellHeight = 0.1f;
};

// Triangles in world space.
struct NavMeshGeometry {
    std::vector<glm::vec3> vertices;
    std::vector<std::uint32_t> indices;  // three per triangle, counter-clockwise seen from above

    void AddTriangle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c);
    // A box's twelve triangles.
    void AddBox(const glm::vec3& center, const glm::vec3& halfExtents,
                const glm::quat& rotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    // Transformed copy of another geometry (e.g. a mesh collider in its pose).
    void Append(const NavMeshGeometry& other, const glm::vec3& position = glm::vec3(0.0f),
                const glm::quat& rotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
};

// What a bake reads: walkable surfaces (their flat enough parts become mesh),
// obstacles (never walkable, they cut holes and block), and the settings.
struct NavMeshInput {
    NavMeshGeometry walkable;
    NavMeshGeometry obstacles;
    NavMeshSettings settings;
};

}  // namespace engine

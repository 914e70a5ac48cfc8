/*
 * Builds one indexed triangle list out of loose triangles, boxes and whole geometries. Each method
 * appends to the shared vectors and offsets its new indices by the vertex count found on entry, so
 * shapes can be added in any order.
 */
#include "engine/navigation/NavMeshInput.h"

namespace engine {

void NavMeshGeometry::AddTriangle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c) {
    const auto base = static_cast<std::uint32_t>(vertices.size());
    vertices.insert(vertices.end(), {a, b, c});
    indices.insert(indices.end(), {base, base + 1, base + 2});
}

void NavMeshGeometry::AddBox(const glm::vec3& center, const glm::vec3& halfExtents,
                             const glm::quat& rotation) {
    const auto base = static_cast<std::uint32_t>(vertices.size());
    for (int i = 0; i < 8; ++i) {
        // Bits 0, 1 and 2 of i pick the sign of x, y and z, an order the face table depends on:
        // corner 5 (binary 101) is +x, -y, +z.
        const glm::vec3 corner((i & 1) ? halfExtents.x : -halfExtents.x,
                               (i & 2) ? halfExtents.y : -halfExtents.y,
                               (i & 4) ? halfExtents.z : -halfExtents.z);
        vertices.push_back(center + rotation * corner);
    }
    // Outward-facing, counter-clockwise seen from outside.
    static constexpr std::uint32_t kFaces[12][3] = {
        {0, 2, 1}, {1, 2, 3},  // -z
        {4, 5, 6}, {5, 7, 6},  // +z
        {0, 1, 4}, {1, 5, 4},  // -y
        {2, 6, 3}, {3, 6, 7},  // +y
        {0, 4, 2}, {2, 4, 6},  // -x
        {1, 3, 5}, {3, 7, 5},  // +x
    };
    for (const auto& f : kFaces)
        indices.insert(indices.end(), {base + f[0], base + f[1], base + f[2]});
}

void NavMeshGeometry::Append(const NavMeshGeometry& other, const glm::vec3& position,
                             const glm::quat& rotation) {
    const auto base = static_cast<std::uint32_t>(vertices.size());
    // `other` must be a different geometry, as its vectors are walked while this one's grow.
    for (const auto& v : other.vertices) vertices.push_back(position + rotation * v);
    // With 8 vertices already here, index 2 of `other` becomes 10.
    for (std::uint32_t i : other.indices) indices.push_back(base + i);
}

}  // namespace engine

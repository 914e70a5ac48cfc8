#pragma once

#include <vector>

#include <glm/vec3.hpp>

#include "engine/render/Renderer.h"

namespace longshot::window {

struct Vertex {
    glm::vec3 position;
    glm::vec3 normal;
};

// Flat-shaded triangles: three vertices each, normals per face, so
// low-poly shapes read as facets.
struct MeshData {
    std::vector<Vertex> vertices;

    void AddTriangle(glm::vec3 a, glm::vec3 b, glm::vec3 c);
    void AddQuad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d);
};

// The built-in shapes, each filling the unit box [-0.5, 0.5] on every axis
// (the plane lies in it at y = 0), with faces wound counter-clockwise seen
// from outside.
MeshData BuildShape(engine::RenderShape shape);

}  // namespace longshot::window

/*
 * Builds the triangle lists for the built-in shapes. BuildShape picks a builder, which feeds
 * AddQuad or AddTriangle; round shapes first describe a profile of (radius, height) points that
 * Lathe sweeps around y. Every triangle ends in AddTriangle, which takes the normal from the
 * corner order, so that order decides both the facing and the shading.
 */
#include "app/window/Mesh.h"

#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <glm/vec2.hpp>

namespace longshot::window {

namespace {

constexpr int kSides = 12;  // around round shapes

glm::vec3 Ring(float angle, float radius, float y) {
    return {std::cos(angle) * radius, y, std::sin(angle) * radius};
}

void Box(MeshData& m) {
    const float h = 0.5f;
    const glm::vec3 p[8] = {{-h, -h, -h}, {h, -h, -h}, {h, h, -h}, {-h, h, -h},
                            {-h, -h, h},  {h, -h, h},  {h, h, h},  {-h, h, h}};
    // Each quad lists its corners counter-clockwise seen from outside; reversing one would turn
    // its normal inwards.
    m.AddQuad(p[0], p[3], p[2], p[1]);  // -z
    m.AddQuad(p[4], p[5], p[6], p[7]);  // +z
    m.AddQuad(p[0], p[4], p[7], p[3]);  // -x
    m.AddQuad(p[1], p[2], p[6], p[5]);  // +x
    m.AddQuad(p[3], p[7], p[6], p[2]);  // +y
    m.AddQuad(p[0], p[1], p[5], p[4]);  // -y
}

// A body of revolution around y through the rings' (radius, height) pairs,
// bottom to top; rings of radius 0 close it.
void Lathe(MeshData& m, const std::vector<glm::vec2>& profile) {
    const float step = glm::two_pi<float>() / kSides;
    for (size_t r = 0; r + 1 < profile.size(); ++r) {
        const glm::vec2 lo = profile[r];
        const glm::vec2 hi = profile[r + 1];
        for (int i = 0; i < kSides; ++i) {
            const float a0 = step * static_cast<float>(i);
            const float a1 = step * static_cast<float>(i + 1);
            const glm::vec3 l0 = Ring(a0, lo.x, lo.y), l1 = Ring(a1, lo.x, lo.y);
            const glm::vec3 h0 = Ring(a0, hi.x, hi.y), h1 = Ring(a1, hi.x, hi.y);
            // Each side of a band is a quad cut in two. Where a ring has radius 0, its two points
            // coincide, so the triangle with its edge on that ring is left out. A cylinder thus
            // gets 12 triangles per cap and 24 around the side, 48 in all.
            if (lo.x > 0.0f) m.AddTriangle(l0, h0, l1);
            if (hi.x > 0.0f) m.AddTriangle(l1, h0, h1);
        }
    }
}

void Sphere(MeshData& m) {
    std::vector<glm::vec2> profile;
    const int rings = 8;
    for (int i = 0; i <= rings; ++i) {
        const float a = -glm::half_pi<float>() + glm::pi<float>() * static_cast<float>(i) / rings;
        profile.push_back({std::cos(a) * 0.5f, std::sin(a) * 0.5f});
    }
    // Rounding leaves the cosine at the poles slightly off zero; setting it exactly makes Lathe's
    // radius tests close the ends cleanly.
    profile.front().x = profile.back().x = 0.0f;
    Lathe(m, profile);
}

void Capsule(MeshData& m) {
    // Caps a quarter of the height each around a straight middle half; a
    // capsule stretched to twice its width has round caps.
    std::vector<glm::vec2> profile;
    const float r = 0.5f;
    const int rings = 4;
    for (int i = 0; i <= rings; ++i) {
        const float a =
            -glm::half_pi<float>() + glm::half_pi<float>() * static_cast<float>(i) / rings;
        profile.push_back({std::cos(a) * r, std::sin(a) * r * 0.5f - 0.25f});
    }
    // The first loop ends at radius 0.5, height -0.25, and this one starts at radius 0.5, height
    // 0.25. The band Lathe draws between those two points is the straight side.
    for (int i = 0; i <= rings; ++i) {
        const float a = glm::half_pi<float>() * static_cast<float>(i) / rings;
        profile.push_back({std::cos(a) * r, std::sin(a) * r * 0.5f + 0.25f});
    }
    profile.front().x = profile.back().x = 0.0f;
    Lathe(m, profile);
}

void Cylinder(MeshData& m) {
    Lathe(m, {{0.0f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {0.0f, 0.5f}});
}

void Cone(MeshData& m) {
    Lathe(m, {{0.0f, -0.5f}, {0.5f, -0.5f}, {0.0f, 0.5f}});
}

void Plane(MeshData& m) {
    // One-sided: the corner order gives a normal along +y.
    m.AddQuad({-0.5f, 0.0f, -0.5f}, {-0.5f, 0.0f, 0.5f}, {0.5f, 0.0f, 0.5f}, {0.5f, 0.0f, -0.5f});
}

}  // namespace

void MeshData::AddTriangle(glm::vec3 a, glm::vec3 b, glm::vec3 c) {
    glm::vec3 n = glm::cross(b - a, c - a);
    const float len = glm::length(n);
    // The cross product's length is twice the area. A triangle with next to none has no usable
    // normal, and dividing by its length could give NaN, so it is dropped and adds no vertices.
    if (len < 1e-12f) return;
    n /= len;
    vertices.push_back({a, n});
    vertices.push_back({b, n});
    vertices.push_back({c, n});
}

void MeshData::AddQuad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d) {
    AddTriangle(a, b, c);
    AddTriangle(a, c, d);
}

MeshData BuildShape(engine::RenderShape shape) {
    MeshData m;
    switch (shape) {
        case engine::RenderShape::Box:
        // Model has no mesh of its own here and yields the box.
        case engine::RenderShape::Model:
            Box(m);
            break;
        case engine::RenderShape::Sphere:
            Sphere(m);
            break;
        case engine::RenderShape::Capsule:
            Capsule(m);
            break;
        case engine::RenderShape::Cylinder:
            Cylinder(m);
            break;
        case engine::RenderShape::Cone:
            Cone(m);
            break;
        case engine::RenderShape::Plane:
            Plane(m);
            break;
    }
    return m;
}

}  // namespace longshot::window

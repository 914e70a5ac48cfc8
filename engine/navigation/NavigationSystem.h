#pragma once

#include <filesystem>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/World.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshPath.h"

namespace engine {

// Marks a box of static geometry for the navigation bake: ground to walk on
// or an obstacle to go around. The box is `size` (full extents, scaled by
// the object) centred on the object.
class NavMeshSource : public Behaviour {
public:
    enum class Kind { Walkable, Obstacle };
    Kind kind = Kind::Walkable;
    glm::vec3 size{1.0f};

    void OnEnable() override;
    void OnDisable() override;
};

// The agent the scene's mesh is baked for.
class NavMeshAgentSettings : public Behaviour {
public:
    float agentRadius = 0.4f;
    float agentHeight = 1.8f;
    float agentClimb = 0.4f;
    float agentMaxSlope = 45.0f;
    float cellSize = 0.25f;

    void OnEnable() override;
};

// The navigation mesh of a world, baked from its active NavMeshSource boxes
// on the first query after they changed (a scene load, say), or loaded from
// the bake cache when the same geometry was baked before.
class NavigationSystem {
public:
    explicit NavigationSystem(World& world) : world_(world) {}
    static NavigationSystem& Of(World& world) { return world.Service<NavigationSystem>(); }

    // Where bakes are cached; empty keeps them in memory only.
    void SetCacheDir(std::filesystem::path dir) { cacheDir_ = std::move(dir); }
    void MarkDirty() { dirty_ = true; }
    // Bakes now if the sources changed. False when there is no mesh.
    bool EnsureBaked();
    const NavMeshBuildReport& lastBuild() const { return lastBuild_; }
    const NavMesh& mesh() const { return mesh_; }

    // False (status invalid) when the path cannot start or end on the mesh.
    bool CalculatePath(const glm::vec3& from, const glm::vec3& to, NavMeshPath& path);
    bool SamplePosition(const glm::vec3& point, float maxDistance, glm::vec3& nearest);
    bool IsOnNavMesh(const glm::vec3& point, float maxDistance = 0.5f);
    // True when navigation is blocked on the straight line.
    bool Raycast(const glm::vec3& from, const glm::vec3& to, glm::vec3* hitPoint = nullptr);

private:
    World& world_;
    NavMesh mesh_;
    NavMeshBuildReport lastBuild_;
    std::filesystem::path cacheDir_;
    bool dirty_ = true;
};

}  // namespace engine

/*
 * Bakes the world's mesh lazily and answers path, sample and ray queries from it. Components only
 * set a dirty flag when they switch on or off, so a scene load with many sources costs one bake,
 * at the next query. Each query goes through EnsureBaked first, which gathers the boxes, then
 * bakes them or loads the result from the cache. Without a usable mesh a query reports failure, or
 * a blocked line for Raycast.
 */
#include "engine/navigation/NavigationSystem.h"

#include <algorithm>
#include <tuple>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/GameObject.h"

namespace engine {

int NavMeshPath::GetCornersNonAlloc(glm::vec3* out, int capacity) const {
    // A negative capacity copies nothing. With 10 corners and room for 4, four are written and 10
    // is returned, which tells the caller that the copy was cut short.
    int n = std::min(std::max(capacity, 0), count_);
    std::copy(corners_.begin(), corners_.begin() + n, out);
    return count_;
}

void NavMeshSource::OnEnable() {
    NavigationSystem::Of(world()).MarkDirty();
}
void NavMeshSource::OnDisable() {
    NavigationSystem::Of(world()).MarkDirty();
}
void NavMeshAgentSettings::OnEnable() {
    NavigationSystem::Of(world()).MarkDirty();
}

bool NavigationSystem::EnsureBaked() {
    if (!dirty_) return mesh_.IsReady();
    // Cleared before the work, so a failed bake is logged once and not retried by each query; the
    // next MarkDirty allows another attempt.
    dirty_ = false;
    NavMeshInput input;
    // Without this component the defaults of NavMeshSettings apply, and they differ from the
    // component's: a radius of 0.5, not 0.4. The cell height has no field here and keeps its
    // default either way.
    if (auto* s = world_.FindObjectOfType<NavMeshAgentSettings>()) {
        input.settings.agentRadius = s->agentRadius;
        input.settings.agentHeight = s->agentHeight;
        input.settings.maxClimb = s->agentClimb;
        input.settings.maxSlope = s->agentMaxSlope;
        input.settings.cellSize = s->cellSize;
    }
    std::vector<NavMeshSource*> sources;
    world_.FindObjectsOfType<NavMeshSource>(sources);
    // The boxes go in sorted, so the same geometry hashes the same (and is
    // found in the cache) whatever order a scene load left its objects in.
    struct Box {
        bool walkable;
        glm::vec3 centre, half;
        glm::quat rotation;
        auto Key() const {
            return std::tuple(walkable, centre.x, centre.y, centre.z, half.x, half.y, half.z,
                              rotation.w, rotation.x, rotation.y, rotation.z);
        }
    };
    std::vector<Box> boxes;
    for (NavMeshSource* src : sources) {
        if (!src->isActiveAndEnabled()) continue;
        const Transform& t = src->transform();
        // The absolute scale keeps half extents positive on mirrored objects: size (4, 1, 2) at
        // scale (-2, 1, 1) gives (4, 0.5, 1).
        boxes.push_back({src->kind == NavMeshSource::Kind::Walkable, t.position(),
                         0.5f * src->size * glm::abs(t.lossyScale()), t.rotation()});
    }
    std::sort(boxes.begin(), boxes.end(),
              [](const Box& a, const Box& b) { return a.Key() < b.Key(); });
    bool any = false;
    for (const Box& b : boxes) {
        (b.walkable ? input.walkable : input.obstacles).AddBox(b.centre, b.half, b.rotation);
        any |= b.walkable;
    }
    // Obstacles alone give nothing to walk on. The old mesh is dropped so that later queries do
    // not answer from it, and no error is logged.
    if (!any) {
        mesh_ = NavMesh();
        lastBuild_ = {};
        return false;
    }
    if (cacheDir_.empty()) {
        lastBuild_ = {};
        std::string error;
        lastBuild_.ok = mesh_.Bake(input, &error);
        lastBuild_.message = error;
    } else {
        lastBuild_ = mesh_.BakeOrLoad(input, cacheDir_);
    }
    if (!lastBuild_.ok)
        world_.log.Error("The navigation mesh could not be built: " + lastBuild_.message);
    return lastBuild_.ok;
}

bool NavigationSystem::CalculatePath(const glm::vec3& from, const glm::vec3& to,
                                     NavMeshPath& path) {
    // Cleared first, so a failed plan leaves no corners of the previous one behind.
    path.ClearCorners();
    if (!EnsureBaked()) return false;
    int full = 0;
    PathStatus s = mesh_.CalculatePath(from, to, path.corners_.data(),
                                       static_cast<int>(path.corners_.size()), full);
    // `full` is the count the plan needs, even beyond the buffer: with 256 places and 300 corners
    // the first call reports 300, and the second fills a buffer of that size.
    if (full > static_cast<int>(path.corners_.size())) {
        // A longer plan than ever before: grow once and plan again.
        path.corners_.resize(static_cast<size_t>(full));
        s = mesh_.CalculatePath(from, to, path.corners_.data(), full, full);
    }
    // A partial path keeps its corners and counts as success; callers tell it apart by the status.
    path.count_ = s == PathStatus::Invalid ? 0 : full;
    path.status = s == PathStatus::Complete  ? NavMeshPathStatus::PathComplete
                  : s == PathStatus::Partial ? NavMeshPathStatus::PathPartial
                                             : NavMeshPathStatus::PathInvalid;
    return s != PathStatus::Invalid;
}

bool NavigationSystem::SamplePosition(const glm::vec3& point, float maxDistance,
                                      glm::vec3& nearest) {
    return EnsureBaked() && mesh_.SamplePosition(point, maxDistance, nearest);
}

bool NavigationSystem::IsOnNavMesh(const glm::vec3& point, float maxDistance) {
    return EnsureBaked() && mesh_.IsOnNavMesh(point, maxDistance);
}

bool NavigationSystem::Raycast(const glm::vec3& from, const glm::vec3& to, glm::vec3* hitPoint) {
    // No mesh counts as blocked, and hitPoint is left unwritten.
    if (!EnsureBaked()) return true;
    return mesh_.Raycast(from, to, hitPoint);
}

}  // namespace engine

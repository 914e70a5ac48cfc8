#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/navigation/NavMesh.h"

namespace engine {

enum class NavMeshPathStatus { PathComplete, PathPartial, PathInvalid };

// A planned path: its status and corners. Reused plan after plan; its
// corner storage grows only when a plan has more corners than ever before.
class NavMeshPath {
public:
    NavMeshPath() { corners_.resize(256); }

    NavMeshPathStatus status = NavMeshPathStatus::PathInvalid;

    // Copies at most `capacity` corners into `out`; returns the full count.
    int GetCornersNonAlloc(glm::vec3* out, int capacity) const;
    int cornerCount() const { return count_; }
    void ClearCorners() {
        count_ = 0;
        status = NavMeshPathStatus::PathInvalid;
    }

private:
    friend class NavigationSystem;
    std::vector<glm::vec3> corners_;
    int count_ = 0;
};

}  // namespace engine

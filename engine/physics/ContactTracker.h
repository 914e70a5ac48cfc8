#pragma once

// Inside the physics module only.

#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/physics/PhysicsTypes.h"

namespace engine {

class ColliderTable;

// Turns the pairs Bullet keeps in contact into enter and exit events: after
// each step the touching pairs are compared with those of the step before.
class ContactTracker {
public:
    explicit ContactTracker(const ColliderTable& colliders) : colliders_(colliders) {}

    // Reads the pairs touching after a step and queues what changed.
    void AfterStep();
    // A collider leaving the world ends its pairs now, while both ids still
    // name the colliders involved: call it before the slot is released.
    void EndPairsOf(std::uint32_t index);
    // Appends every queued event to `out` and empties the queue.
    void Drain(std::vector<ContactEvent>& out);

private:
    // A pair touching at the end of a step.
    struct LivePair {
        std::uint64_t key = 0;  // lower slot index in the high half
        bool trigger = false;
        glm::vec3 point{0.0f};
        glm::vec3 normal{0.0f};  // from the higher-index collider towards the lower
    };

    void CollectTouchingPairs();
    void ReportPairChanges();
    bool WasLive(std::uint64_t key, bool trigger) const;
    void PairBegan(const LivePair& pair);
    void PairEnded(const LivePair& pair);
    void QueueEvent(ContactKind kind, const LivePair& pair);

    const ColliderTable& colliders_;
    std::vector<LivePair> previousPairs_;  // sorted by key
    std::vector<LivePair> currentPairs_;
    std::vector<ContactEvent> events_;
};

}  // namespace engine

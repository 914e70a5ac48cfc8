#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/content/Template.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
template <class T>
class FieldTable;
}  // namespace engine

namespace kit {

// One object the pool can spawn, and how many copies it keeps.
struct PoolEntry {
    engine::Template prefab;
    int size = 8;  // copies made at warm-up; the most alive at once

    static const engine::FieldTable<PoolEntry>& Fields();
};

// Spawns registered objects by index. Every copy is made once, when the
// pool starts, and handed out again and again: a spawn takes a copy that is
// hidden (its user is done with it) or else the one spawned longest ago, so
// spawning never allocates after the warm-up.
class ObjectPool : public engine::Behaviour {
public:
    std::vector<PoolEntry> objects;  // registered objects, by index

    void Start() override;

    // The copy of object `index` moved to `position` and `rotation` and
    // shown (re-enabled, so its behaviours start over), or null for an index
    // that is not registered.
    engine::GameObject* Spawn(int index, const glm::vec3& position, const glm::quat& rotation);

    int count() const { return static_cast<int>(objects.size()); }
    bool Has(int index) const { return index >= 0 && index < count(); }
    // Copies of object `index` made so far (for tests and benchmarks).
    int copiesMade(int index) const { return Has(index) ? slots_[index].made : 0; }

private:
    struct Slot {
        std::vector<engine::Ref<engine::GameObject>> copies;
        std::vector<uint64_t> spawnedAt;  // spawn count when each copy last went out
        int made = 0;
    };
    void WarmUp();
    engine::GameObject* MakeCopy(int index);

    std::vector<Slot> slots_;
    uint64_t spawns_ = 0;
    bool warm_ = false;
};

}  // namespace kit

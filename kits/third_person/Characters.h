#pragma once

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace kit {

class HealthBase;
class Actor;

// The registry of living characters of a world, in registration order.
// Health components join when they wake and leave when they die or go.
class Characters {
public:
    struct Entry {
        engine::Ref<engine::GameObject> Object;
        engine::Ref<HealthBase> Health;
        engine::Ref<kit::Actor> Actor;  // may be absent
    };

    static Characters& Of(engine::World& world) { return world.Service<Characters>(); }

    void Register(HealthBase& health);
    void Unregister(HealthBase& health);
    const std::vector<Entry>& All() const { return entries_; }
    size_t Count() const { return entries_.size(); }

private:
    std::vector<Entry> entries_;
};

}  // namespace kit

/*
 * Hands out and takes back the slots behind object ids, reusing freed slots first.
 */
#include "engine/core/Object.h"

namespace engine {

ObjectId ObjectTable::Register(Object* object) {
    uint32_t slot;
    if (!free_.empty()) {
        slot = free_.back();
        free_.pop_back();
    } else {
        slot = static_cast<uint32_t>(slots_.size());
        slots_.push_back({});
    }
    slots_[slot].object = object;
    object->id_ = {slot, slots_[slot].generation};
    object->table_ = this;
    return object->id_;
}

void ObjectTable::Unregister(Object* object) {
    ObjectId id = object->id_;
    if (id.IsNone() || id.slot >= slots_.size()) return;
    Slot& s = slots_[id.slot];
    // A stale id must not free a slot that now belongs to another object.
    if (s.generation != id.generation) return;
    s.object = nullptr;
    // After {3, 1} is freed, slot 3 returns as {3, 2}; wrapping skips 0, which means none.
    if (++s.generation == 0) s.generation = 1;
    free_.push_back(id.slot);
    object->id_ = {};
}

}  // namespace engine

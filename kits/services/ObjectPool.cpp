#include "kits/services/ObjectPool.h"

#include <algorithm>

#include "engine/content/Registry.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace kit {

const engine::FieldTable<PoolEntry>& PoolEntry::Fields() {
    static const engine::FieldTable<PoolEntry> table = [] {
        engine::FieldTable<PoolEntry> t;
        t.Required("prefab", &PoolEntry::prefab);
        t.Custom("size", [](PoolEntry& e, const engine::Json& j, engine::LoadContext& ctx,
                            std::string& err) {
            if (!engine::FieldCodec<int>::Read(j, e.size, ctx, err)) return false;
            if (e.size < 1) {
                err = ctx.Error("a pool keeps at least one copy");
                return false;
            }
            return true;
        });
        return t;
    }();
    return table;
}

void ObjectPool::Start() {
    WarmUp();
}

void ObjectPool::WarmUp() {
    if (warm_) return;
    warm_ = true;
    slots_.resize(objects.size());
    for (int i = 0; i < count(); ++i) {
        const int size = std::max(objects[static_cast<size_t>(i)].size, 1);
        slots_[static_cast<size_t>(i)].copies.reserve(static_cast<size_t>(size));
        for (int k = 0; k < size; ++k) {
            engine::GameObject* copy = MakeCopy(i);
            if (!copy) break;
            slots_[static_cast<size_t>(i)].copies.emplace_back(copy);
            slots_[static_cast<size_t>(i)].spawnedAt.push_back(0);
        }
    }
}

engine::GameObject* ObjectPool::MakeCopy(int index) {
    const PoolEntry& entry = objects[static_cast<size_t>(index)];
    // Copies live at the scene's root: a mark's holder is moved onto what it
    // marks, and must not go when the pool's own object is hidden.
    engine::GameObject* copy = engine::Instantiate(world(), entry.prefab, nullptr);
    if (!copy) return nullptr;
    copy->SetActive(false);
    ++slots_[static_cast<size_t>(index)].made;
    return copy;
}

engine::GameObject* ObjectPool::Spawn(int index, const glm::vec3& position,
                                      const glm::quat& rotation) {
    if (!Has(index)) return nullptr;
    WarmUp();
    Slot& slot = slots_[static_cast<size_t>(index)];
    if (slot.copies.empty()) return nullptr;  // the template was refused at warm-up
    // A hidden (or gone) copy first, else the one spawned longest ago.
    size_t pick = 0;
    bool hidden = false;
    for (size_t i = 0; i < slot.copies.size(); ++i) {
        engine::GameObject* c = slot.copies[i].get();
        const bool free = !c || !c->activeSelf();
        if (free && (!hidden || slot.spawnedAt[i] < slot.spawnedAt[pick])) {
            pick = i;
            hidden = true;
        } else if (!hidden && slot.spawnedAt[i] < slot.spawnedAt[pick]) {
            pick = i;
        }
    }
    slot.spawnedAt[pick] = ++spawns_;
    engine::GameObject* copy = slot.copies[pick].get();
    // A copy that went with what it was stuck to is made again.
    if (!copy) {
        copy = MakeCopy(index);
        if (!copy) return nullptr;
        slot.copies[pick] = copy;
    }
    copy->SetActive(false);
    copy->transform().SetPositionAndRotation(position, rotation);
    copy->SetActive(true);
    return copy;
}

}  // namespace kit

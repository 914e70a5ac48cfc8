#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace engine {

class World;
class ObjectTable;
class Component;

// Slot + generation. Generation 0 never names a live object, so a
// default-constructed id is "none".
struct ObjectId {
    uint32_t slot = 0;
    uint32_t generation = 0;

    bool IsNone() const { return generation == 0; }
    friend bool operator==(ObjectId, ObjectId) = default;
};

// Base of everything a handle can name: game objects and components.
class Object {
public:
    virtual ~Object() = default;
    Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    ObjectId instanceId() const { return id_; }
    World& world() const;
    // This object when it is a component; null for a game object.
    virtual Component* AsComponent() { return nullptr; }
    const ObjectTable* table() const { return table_; }

private:
    friend class ObjectTable;
    ObjectId id_;
    const ObjectTable* table_ = nullptr;
};

// Where handles look their targets up. A slot's generation moves on when
// its object goes, so stale handles read absent instead of dangling.
class ObjectTable {
public:
    explicit ObjectTable(World* world) : world_(world) {}

    ObjectId Register(Object* object);
    void Unregister(Object* object);

    Object* Get(ObjectId id) const {
        if (id.slot >= slots_.size()) return nullptr;
        const Slot& s = slots_[id.slot];
        return s.generation == id.generation ? s.object : nullptr;
    }

    size_t LiveCount() const { return slots_.size() - free_.size(); }
    World& world() const { return *world_; }

private:
    struct Slot {
        Object* object = nullptr;
        uint32_t generation = 1;
    };
    World* world_;
    std::vector<Slot> slots_;
    std::vector<uint32_t> free_;
};

// A reference to an object or component that reads absent once its target
// is destroyed. Cheap to copy; never dangles.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) { Reset(target); }

    template <class U>
    requires std::is_base_of_v<T, U> Ref(const Ref<U>& other)
        : table_(other.table_), id_(other.id_) {}

    void Reset(T* target = nullptr);

    T* get() const {
        if (!table_) return nullptr;
        return static_cast<T*>(table_->Get(id_));
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }

    ObjectId id() const { return id_; }
    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

private:
    template <class U>
    friend class Ref;
    const ObjectTable* table_ = nullptr;
    ObjectId id_;
};

inline World& Object::world() const {
    return table_->world();
}

template <class T>
void Ref<T>::Reset(T* target) {
    if (target && target->table()) {
        table_ = target->table();
        id_ = target->instanceId();
    } else {
        table_ = nullptr;
        id_ = {};
    }
}

}  // namespace engine

#pragma once

#include <type_traits>
#include <typeinfo>

#include "engine/core/CastRecord.h"
#include "engine/core/Object.h"

namespace engine {

class GameObject;
class Transform;

// Anything attached to a game object. Owned by its object.
class Component : public Object {
public:
    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const;

    template <class T>
    T* GetComponent() const;

    Component* AsComponent() override { return this; }

    // Content type name ("GamePlay", "Text", ...); empty for code-only types.
    const char* typeName() const { return typeName_; }

private:
    friend class GameObject;
    friend class World;
    template <class T>
    friend T* ComponentCast(Component* c);
    GameObject* gameObject_ = nullptr;
    const char* typeName_ = "";
    CastRecord* castRecord_ = nullptr;  // its world's record; null until attached
};

// `c` as a T, or null: what dynamic_cast answers, asked once per pair of
// types in a world and read from its record after that.
template <class T>
T* ComponentCast(Component* c) {
    if (!c) return nullptr;
    CastRecord* type = c->castRecord_;
    if (!type) return dynamic_cast<T*>(c);
    if constexpr (std::is_base_of_v<Component, T>)
        if (type->Is(typeid(T))) return static_cast<T*>(c);
    std::ptrdiff_t offset = 0;
    if (!type->Known(typeid(T), offset)) {
        T* t = dynamic_cast<T*>(c);
        offset = t ? reinterpret_cast<const char*>(t) - reinterpret_cast<const char*>(c)
                   : CastRecord::kNotA;
        type->Learn(typeid(T), offset);
        return t;
    }
    if (offset == CastRecord::kNotA) return nullptr;
    if constexpr (std::is_base_of_v<Component, T>)
        return static_cast<T*>(c);
    else
        return reinterpret_cast<T*>(reinterpret_cast<char*>(c) + offset);  // an interface
}

template <class T>
const T* ComponentCast(const Component* c) {
    return ComponentCast<const T>(const_cast<Component*>(c));
}

}  // namespace engine

#pragma once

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

    // Content type name ("GamePlay", "Text", ...); empty for code-only types.
    const char* typeName() const { return typeName_; }

private:
    friend class GameObject;
    friend class World;
    GameObject* gameObject_ = nullptr;
    const char* typeName_ = "";
};

}  // namespace engine

#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
}

namespace kit {

// A world object that breaks after enough damage: it hides and shows its
// broken version, if it has one.
class BreakableObject : public engine::Behaviour {
public:
    float hitPoints = 50.0f;
    engine::Ref<engine::GameObject> brokenObject;  // shown when it breaks; may be absent

    void ApplyDamage(float amount);
    bool broken() const { return broken_; }

protected:
    virtual void OnBreak() {}

private:
    bool broken_ = false;
};

}  // namespace kit

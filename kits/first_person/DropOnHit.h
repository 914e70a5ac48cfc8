#pragma once

#include "engine/core/Behaviour.h"

namespace kit {

// A prop that hangs still until it is hit, then falls: its body starts
// using gravity.
class DropOnHit : public engine::Behaviour {
public:
    void ApplyDamage(float amount);
    bool dropped() const { return dropped_; }

private:
    bool dropped_ = false;
};

}  // namespace kit

#pragma once

#include "engine/core/Behaviour.h"

namespace kit {

// The aiming reticle over the gameplay view. It is shown while it is
// enabled; games switch it off for pauses, cut-aways and end screens.
class Crosshair : public engine::Behaviour {
public:
    ~Crosshair() override;

    bool IsShown() const { return isActiveAndEnabled(); }
};

}  // namespace kit

#pragma once

#include "engine/core/Behaviour.h"

namespace kit {

// The aiming reticle over the gameplay view. It is shown while it is
// enabled; games switch it off for pauses, cut-aways and end screens. The
// image on its object follows it, so switched off it is not drawn either.
class Crosshair : public engine::Behaviour {
public:
    ~Crosshair() override;

    bool IsShown() const { return isActiveAndEnabled(); }

    void OnEnable() override;
    void OnDisable() override;

private:
    void ShowImage(bool on);
};

}  // namespace kit

#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace engine {
class Image;
}

namespace kit {

class HealthBase;

// Shows one character's health as a fill from 0 to 1.
class HealthBar : public engine::Behaviour {
public:
    engine::Ref<HealthBase> Target;
    engine::Ref<engine::Image> FillImage;  // its fill amount follows Value
    float Value = 1.0f;                    // health / max health

    void LateUpdate() override;
};

}  // namespace kit

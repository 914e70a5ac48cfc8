/*
 * Copies the target's share of health into Value and the image each frame; without a target, Value
 * keeps its last number.
 */
#include "kits/third_person/HealthBar.h"

#include "engine/ui/Image.h"
#include "kits/third_person/HealthBase.h"

namespace kit {

void HealthBar::LateUpdate() {
    if (const HealthBase* health = Target.get())
        Value = health->MaxHealth > 0.0f ? health->Health / health->MaxHealth : 0.0f;
    if (engine::Image* fill = FillImage.get()) fill->SetFillAmount(Value);
}

}  // namespace kit

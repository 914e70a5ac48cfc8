#include "kits/third_person/Crosshair.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"

namespace kit {

// Out of line so the type's identity lives in one object file.
Crosshair::~Crosshair() = default;

void Crosshair::OnEnable() {
    ShowImage(true);
}

void Crosshair::OnDisable() {
    ShowImage(false);
}

void Crosshair::ShowImage(bool on) {
    if (auto* image = GetComponent<engine::Image>()) image->SetEnabled(on);
}

}  // namespace kit

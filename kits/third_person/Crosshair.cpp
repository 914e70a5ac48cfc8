#include "kits/third_person/Crosshair.h"

namespace kit {

// Out of line so the type's identity lives in one object file.
Crosshair::~Crosshair() = default;

}  // namespace kit

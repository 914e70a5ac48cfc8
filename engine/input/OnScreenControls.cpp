/*
 * Hands a chosen gun slot to the input, for the next frame.
 */
#include "engine/input/OnScreenControls.h"

#include "engine/core/World.h"

namespace engine {

void OnScreenControls::SelectGun(int slot) {
    world().input.SelectGun(slot);
}

}  // namespace engine

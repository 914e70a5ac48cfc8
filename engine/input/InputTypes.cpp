/*
 * Makes OnScreenControls and its SelectGun method known to the type registry under the names
 * given.
 */
#include "engine/input/InputTypes.h"

#include "engine/content/Registry.h"
#include "engine/input/OnScreenControls.h"

namespace engine {

void RegisterInputTypes(TypeRegistry& registry) {
    registry.Register<OnScreenControls>("OnScreenControls")
        .Method("SelectGun", &OnScreenControls::SelectGun);
}

}  // namespace engine

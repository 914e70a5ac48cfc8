#include "game/menus/MenuTypes.h"

#include "engine/content/Registry.h"
#include "game/menus/TextTyper.h"

void RegisterMenuTypes(engine::TypeRegistry& registry) {
    registry.Register<TextTyper>("TextTyper");
}

/*
 * Fills one registry with the component types of the engine, the kits and the game by calling each
 * group's own registration function in turn. The calls run in layers: engine groups first, then
 * the kits, then the game's own groups. The order is part of the contract, because a type that
 * takes over another's table needs that table to be registered already.
 */
#include "game/GameTypes.h"

#include "engine/audio/AudioTypes.h"
#include "engine/input/InputTypes.h"
#include "engine/navigation/NavigationTypes.h"
#include "engine/physics/PhysicsRegistration.h"
#include "engine/render/RenderTypes.h"
#include "engine/ui/UiTypes.h"
#include "game/enemies/EnemyTypes.h"
#include "game/menus/MenuTypes.h"
#include "game/mission/MissionTypes.h"
#include "game/player/PlayerTypes.h"
#include "kits/first_person/FirstPersonTypes.h"
#include "kits/services/ServiceTypes.h"
#include "kits/third_person/ThirdPersonTypes.h"

void RegisterAllTypes(engine::TypeRegistry& registry) {
    // Bases before the types that take over their tables.
    engine::RegisterUiTypes(registry);
    engine::RegisterInputTypes(registry);
    engine::RegisterAudioTypes(registry);
    engine::RegisterRenderTypes(registry);
    engine::RegisterPhysicsTypes(registry);
    engine::RegisterNavigationTypes(registry);
    kit::RegisterThirdPersonTypes(registry);
    kit::RegisterFirstPersonTypes(registry);
    kit::RegisterServiceTypes(registry);
    RegisterMenuTypes(registry);
    RegisterPlayerTypes(registry);
    RegisterEnemyTypes(registry);
    RegisterMissionTypes(registry);
}

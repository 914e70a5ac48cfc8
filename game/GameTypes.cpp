#include "game/GameTypes.h"

#include "game/mission/MissionTypes.h"

void RegisterGameTypes(engine::TypeRegistry& registry) {
    RegisterMissionControllerTypes(registry);
}

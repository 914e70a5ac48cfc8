#include "game/GameTypes.h"

#include "game/mission/AdsTypes.h"
#include "game/mission/MissionEndTypes.h"
#include "game/mission/MissionTypes.h"
#include "game/mission/PointsTypes.h"

void RegisterGameTypes(engine::TypeRegistry& registry) {
    RegisterMissionControllerTypes(registry);
    RegisterMissionPointTypes(registry);
    RegisterAdsTypes(registry);
    RegisterMissionEndTypes(registry);
}

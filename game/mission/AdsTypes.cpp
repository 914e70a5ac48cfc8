/*
 * Registers the ads facade with the engine's type registry as "AdsManager".
 */
#include "game/mission/AdsTypes.h"

#include "engine/content/Registry.h"
#include "game/mission/AdsManager.h"

void RegisterAdsTypes(engine::TypeRegistry& registry) {
    registry.Register<AdsManager>("AdsManager");
}

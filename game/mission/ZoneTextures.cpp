/*
 * Names the six scenery materials for content loading. The table is built on the first call to
 * Fields and shared by reference afterwards, so a new material needs a member and a row here.
 */
#include "game/mission/ZoneTextures.h"

#include "engine/content/Registry.h"

const engine::FieldTable<ZoneTextures>& ZoneTextures::Fields() {
    static const engine::FieldTable<ZoneTextures> table = [] {
        engine::FieldTable<ZoneTextures> t;
        t.Field("containerTexture", &ZoneTextures::containerTexture)
            .Field("floorTexture", &ZoneTextures::floorTexture)
            .Field("hurdleTexture", &ZoneTextures::hurdleTexture)
            .Field("roadTexture", &ZoneTextures::roadTexture)
            .Field("roadPathTexture", &ZoneTextures::roadPathTexture)
            .Field("streetHouseTexture", &ZoneTextures::streetHouseTexture);
        return t;
    }();
    return table;
}

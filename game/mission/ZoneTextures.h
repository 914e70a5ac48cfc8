#pragma once

#include "engine/core/Object.h"
#include "engine/render/Material.h"

namespace engine {
template <class C>
class FieldTable;
}

// The six scenery materials of one setting (forest or city). The mission
// controller copies them into the scene's shared materials at mission start.
struct ZoneTextures {
    engine::Ref<engine::Material> containerTexture;
    engine::Ref<engine::Material> floorTexture;
    engine::Ref<engine::Material> hurdleTexture;
    engine::Ref<engine::Material> roadTexture;
    engine::Ref<engine::Material> roadPathTexture;
    engine::Ref<engine::Material> streetHouseTexture;

    static const engine::FieldTable<ZoneTextures>& Fields();
};

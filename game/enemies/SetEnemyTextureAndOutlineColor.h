#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Color.h"
#include "engine/core/Object.h"

namespace engine {
class Material;
class Renderer;
}  // namespace engine
namespace kit {
class OutlineEffect;
}

// Dresses an enemy for the mission's range: forest missions (up to 20) in
// material 2 with a yellow outline, the first city missions (21-30) in
// material 1 with cyan, the rest (31-50) in material 0 with red. Beyond 50
// only the material changes.
class SetEnemyTextureAndOutlineColor : public engine::Behaviour {
public:
    static constexpr int kMaterialCount = 3;

    std::vector<engine::Ref<engine::Material>> enemyMaterials;  // at least three when given
    int setInt = 0;                                             // the index chosen
    engine::Ref<engine::Renderer> skinnedMesh;                  // found on this object
    engine::Ref<kit::OutlineEffect> outline;                    // found on this object

    void Awake() override;

    // The material index and outline colour of mission `levelNo`; false for
    // the colour when the outline is left as it is.
    struct Dress {
        int material;
        bool recolour;
        engine::Color colour;
    };
    static Dress DressFor(int levelNo);
};

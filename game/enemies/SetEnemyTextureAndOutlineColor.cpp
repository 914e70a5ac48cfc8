/*
 * Picks a material index and an outline colour from the current level number and puts them on this
 * object's renderer and outline effect in Awake, skipping whichever of the two is absent.
 */
#include "game/enemies/SetEnemyTextureAndOutlineColor.h"

#include "engine/core/GameObject.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "game/core/GameConstantsLocal.h"
#include "kits/services/OutlineEffect.h"

// The bounds are inclusive and tested in rising order: level 20 still gets material 2, level 21
// gets material 1, and level 51 gets material 0 with no recolouring.
SetEnemyTextureAndOutlineColor::Dress SetEnemyTextureAndOutlineColor::DressFor(int levelNo) {
    if (levelNo <= 20) return {2, true, {1.0f, 0.92156863f, 0.015686275f, 1.0f}};
    if (levelNo <= 30) return {1, true, {0.0f, 1.0f, 1.0f, 1.0f}};
    if (levelNo <= 50) return {0, true, {1.0f, 0.0f, 0.0f, 1.0f}};
    return {0, false, {}};
}

void SetEnemyTextureAndOutlineColor::Awake() {
    skinnedMesh = GetComponent<engine::Renderer>();
    outline = GetComponent<kit::OutlineEffect>();
    const Dress dress = DressFor(GameConstantsLocal::Of(world()).LevelNo);
    setInt = dress.material;
    // Content gives all three or none; with none the body keeps its own look.
    if (engine::Renderer* mesh = skinnedMesh.get();
        mesh && setInt < static_cast<int>(enemyMaterials.size()) && enemyMaterials[setInt])
        mesh->sharedMaterial = enemyMaterials[setInt];
    if (kit::OutlineEffect* o = outline.get(); o && dress.recolour) o->outlineColor = dress.colour;
}

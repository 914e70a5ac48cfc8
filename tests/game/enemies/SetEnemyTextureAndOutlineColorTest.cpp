// An enemy's material and outline by the mission's range, and the outline
// the window reads through the render hooks.

#include <string>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/Material.h"
#include "engine/render/RenderHooks.h"
#include "engine/render/Renderer.h"
#include "game/core/GameConstantsLocal.h"
#include "game/enemies/SetEnemyTextureAndOutlineColor.h"
#include "kits/services/OutlineEffect.h"
#include "support/TestWorld.h"

namespace {

// Puts an enemy with a renderer and an outline into missions of different numbers, and checks
// which material the renderer ends up with and which outline colour is reported. The mission
// number is set before the scene loads, and one step lets the components act before anything is
// read. The outline is read through the world's render hook in one test and straight from the
// outline effect in another. A material list of the wrong length must stop the load with an error.
const char* kTextureScene = R"({"objects": [
  {"name": "Materials", "children": [
    {"name": "Red", "components": [{"type": "Material", "fields": {"color": "#A03030FF"}}]},
    {"name": "Grey", "components": [{"type": "Material", "fields": {"color": "#606878FF"}}]},
    {"name": "Green", "components": [{"type": "Material", "fields": {"color": "#40603AFF"}}]}]},
  {"name": "Enemy", "components": [
    {"type": "Renderer", "fields": {"shape": "Model", "model": "soldier"}},
    {"type": "OutlineEffect", "fields": {"outlineColor": [1, 1, 1, 0.5]}},
    {"type": "SetEnemyTextureAndOutlineColor", "fields": {"enemyMaterials":
        ["Materials/Red", "Materials/Grey", "Materials/Green"]}}]}]})";

class EnemyDressTest : public ::testing::Test {
protected:
    test::TestWorld t;
    GameConstantsLocal& G() { return GameConstantsLocal::Of(t.world); }
};

TEST_F(EnemyDressTest, TheMissionRangeChoosesTheMaterialAndTheOutline) {
    struct Row {
        int levelNo;
        const char* material;
        engine::Color outline;
    };
    const engine::Color yellow{1.0f, 0.92156863f, 0.015686275f, 1.0f}, cyan{0, 1, 1, 1},
        red{1, 0, 0, 1}, asAuthored{1, 1, 1, 0.5f};
    // The levels sit on both sides of each boundary. The scene lists Red, Grey, Green, so the
    // earliest range, 1 to 20, takes the last entry, 21 to 30 the middle one and 31 to 50 the
    // first. Level 51 keeps Red but leaves the outline at the scene's half-transparent white.
    const Row rows[] = {
        {1, "Green", yellow}, {20, "Green", yellow}, {21, "Grey", cyan},      {30, "Grey", cyan},
        {31, "Red", red},     {50, "Red", red},      {51, "Red", asAuthored},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.levelNo);
        G().LevelNo = row.levelNo;
        ASSERT_EQ(t.LoadScene(kTextureScene), "");
        t.world.Step(1);
        const auto* renderer = t.Find("Enemy")->GetComponent<engine::Renderer>();
        ASSERT_TRUE(renderer->sharedMaterial);
        EXPECT_EQ(renderer->sharedMaterial->gameObject().name, row.material);
        const auto& hooks = engine::RenderHooks::Of(t.world);
        // Asserted and not merely expected, because the next statement calls the hook.
        ASSERT_TRUE(hooks.outlineColor) << "the outline answers the window";
        const engine::Color got = hooks.outlineColor(*renderer);
        for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(got[i], row.outline[i]);
    }
}

// Both entries name the same object and still count as two: the length of the list is what gets
// refused.
TEST_F(EnemyDressTest, FewerThanThreeMaterialsAreRefusedAtLoad) {
    const std::string error = t.LoadScene(R"({"objects": [
      {"name": "M", "components": [{"type": "Material"}]},
      {"name": "Enemy", "components": [{"type": "SetEnemyTextureAndOutlineColor",
         "fields": {"enemyMaterials": ["M", "M"]}}]}]})");
    EXPECT_EQ(error,
              "test.json: Enemy: enemyMaterials: needs 3 materials, one per mission range, not 2");
}

TEST_F(EnemyDressTest, WithoutMaterialsTheBodyKeepsItsLookAndStillTakesTheOutline) {
    // 25 lies in the range 21 to 30, whose outline is cyan, the colour expected at the end.
    G().LevelNo = 25;
    ASSERT_EQ(t.LoadScene(R"({"objects": [{"name": "Enemy", "components": [
        {"type": "Renderer"}, {"type": "OutlineEffect"},
        {"type": "SetEnemyTextureAndOutlineColor"}]}]})"),
              "");
    t.world.Step(1);
    const auto* renderer = t.Find("Enemy")->GetComponent<engine::Renderer>();
    EXPECT_FALSE(renderer->sharedMaterial);
    EXPECT_EQ(kit::OutlineEffect::OutlineOf(*renderer), engine::Color(0, 1, 1, 1));
}

}  // namespace

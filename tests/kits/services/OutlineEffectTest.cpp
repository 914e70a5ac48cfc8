// The outline service: a renderer's outline colour while its outline is on,
// none otherwise, answered through the world's render hooks.

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/RenderHooks.h"
#include "engine/render/Renderer.h"
#include "kits/services/OutlineEffect.h"

namespace {

// Walks one outline through its states and asks the hook after each change. An alpha of 0 is the
// answer for no outline.
TEST(OutlineEffectTest, ARendererIsOutlinedWhileItsOutlineIsOn) {
    engine::World world;
    auto& hooks = engine::RenderHooks::Of(world);
    EXPECT_FALSE(hooks.outlineColor) << "nothing outlined before an outline exists";

    engine::GameObject& plain = world.CreateGameObject("Plain");
    auto& plainRenderer = plain.AddComponent<engine::Renderer>();
    engine::GameObject& enemy = world.CreateGameObject("Enemy");
    auto& renderer = enemy.AddComponent<engine::Renderer>();
    auto& outline = enemy.AddComponent<kit::OutlineEffect>();
    outline.outlineColor = {0, 1, 1, 1};
    // Adding the component is what filled the hook. This is an ASSERT because the lines below call
    // it.
    ASSERT_TRUE(hooks.outlineColor);

    EXPECT_EQ(hooks.outlineColor(renderer), engine::Color(0, 1, 1, 1));
    // The hook serves the whole world, so it must also answer for renderers whose object has no
    // outline.
    EXPECT_EQ(hooks.outlineColor(plainRenderer).a, 0.0f);
    outline.SetEnabled(false);
    EXPECT_EQ(hooks.outlineColor(renderer).a, 0.0f) << "switched off";
    // Switched on again first, so that the hidden object is the only reason left for the next
    // answer.
    outline.SetEnabled(true);
    enemy.SetActive(false);
    EXPECT_EQ(hooks.outlineColor(renderer).a, 0.0f) << "on a hidden object";
}

}  // namespace

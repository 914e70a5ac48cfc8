/*
 * Checks how a world of game objects becomes a RenderView, the lists of draw items, released ids,
 * sky, camera and UI items that a frame is drawn from. The fixture owns one world, one builder and
 * one view; a test changes the world, calls Build to refill that view and then looks results up by
 * instance id. What a build reports can depend on earlier builds: a destroyed object is released
 * once, and the same world frame built twice has a delta time of zero. The number and order of
 * Build and Step calls is therefore part of what is tested. The last test also asks a UiLayout for
 * pointer hits directly, without going through the view.
 */
#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/render/Animator.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderViewBuilder.h"
#include "engine/render/Renderer.h"
#include "engine/render/SkyLighting.h"
#include "engine/ui/Button.h"
#include "support/TestWorld.h"

namespace {

using engine::RenderView;
using engine::UiItem;
using engine::UiItemKind;
using engine::UiState;

struct RenderViewTest : ::testing::Test {
    test::TestWorld tw;
    // The builder and the view live as long as the test, since released ids and deltaTime depend
    // on what earlier Build calls saw; a fresh pair per call would lose that.
    engine::RenderViewBuilder builder;
    RenderView view;

    // The default size equals the reference resolution of kHud, so its canvas is laid out there at
    // scale 1 and the numbers in the JSON are pixels.
    void Build(glm::ivec2 size = {1280, 720}, engine::UiPointer pointer = {}) {
        builder.Build(tw.world, size, pointer, view);
    }
    // The pointer leads into view.items and goes stale with the next Build, so tests look the item
    // up again after each one. Null means the object is not drawn in this view.
    const engine::DrawItem* ItemOf(const engine::GameObject& go) const {
        for (const auto& item : view.items)
            if (item.id == go.instanceId()) return &item;
        return nullptr;
    }
    // Collects in draw order what one object put on the UI list. An unknown path and an object
    // that draws nothing both give an empty list, and the pointers hold until the next Build.
    std::vector<const UiItem*> UiOf(const std::string& path) {
        std::vector<const UiItem*> out;
        const engine::GameObject* go = tw.Find(path);
        for (const UiItem& item : view.ui)
            if (go && item.id == go->instanceId()) out.push_back(&item);
        return out;
    }
};

TEST_F(RenderViewTest, RenderersAreDrawnWhileSwitchedOnAndGoneObjectsAreReleased) {
    auto& crate = tw.world.CreateGameObject("Crate");
    crate.transform().SetPosition({4, 1, 10});
    auto& r = crate.AddComponent<engine::Renderer>();
    r.shape = engine::RenderShape::Box;
    r.size = {2, 1, 3};
    r.center = {0, 0.5f, 0};
    auto& tree = tw.world.CreateGameObject("Tree");
    auto& t = tree.AddComponent<engine::Renderer>();
    t.shape = engine::RenderShape::Model;
    t.model = "pine";
    t.castShadows = false;

    Build();
    ASSERT_EQ(view.items.size(), 2u);
    const engine::DrawItem* item = ItemOf(crate);
    ASSERT_NE(item, nullptr);
    // The unit shape's corner lands at position + center + size / 2.
    const glm::vec4 corner = item->world * glm::vec4(0.5f, 0.5f, 0.5f, 1.0f);
    // Half the size is added to position and center: x = 4 + 0 + 1 = 5, y = 1 + 0.5 + 0.5 = 2, z =
    // 10 + 0 + 1.5 = 11.5.
    EXPECT_NEAR(corner.x, 5.0f, 1e-4f);
    EXPECT_NEAR(corner.y, 2.0f, 1e-4f);
    EXPECT_NEAR(corner.z, 11.5f, 1e-4f);
    EXPECT_EQ(ItemOf(tree)->model, "pine");
    EXPECT_FALSE(ItemOf(tree)->castShadows);

    // Two ways to hide are tried in turn: switching off the component, then deactivating the whole
    // object. Switching the crate back on shows that the first one is undone by the next build.
    r.SetEnabled(false);
    Build();
    EXPECT_EQ(ItemOf(crate), nullptr);
    r.SetEnabled(true);
    tree.SetActive(false);
    Build();
    EXPECT_NE(ItemOf(crate), nullptr);
    EXPECT_EQ(ItemOf(tree), nullptr);
    // Hidden is not gone: the tree still exists, so whatever is kept for it must not be let go
    // yet.
    EXPECT_TRUE(view.released.empty());

    // The id is copied first, because the reference to the crate must not be used once the object
    // is destroyed.
    const engine::ObjectId gone = crate.instanceId();
    tw.world.Destroy(&crate);
    tw.world.Step();
    Build();
    // The tree is still inactive, so with the crate gone nothing is left to draw. The single
    // released id below also shows that the inactive tree is not counted as gone.
    EXPECT_TRUE(view.items.empty());
    ASSERT_EQ(view.released.size(), 1u);
    EXPECT_EQ(view.released[0], gone);
    Build();
    EXPECT_TRUE(view.released.empty()) << "an object is released once";
}

TEST_F(RenderViewTest, SharedMaterialsRepaintAndAnimatorsPose) {
    auto& holder = tw.world.CreateGameObject("Material");
    auto& material = holder.AddComponent<engine::Material>();
    material.color = {0.2f, 0.4f, 0.6f, 1.0f};
    material.mainTexture = "brick";
    auto& wall = tw.world.CreateGameObject("Wall");
    auto& r = wall.AddComponent<engine::Renderer>();
    r.sharedMaterial = &material;
    // The renderer gets a colour of its own so that the checks can tell which one wins: the shared
    // material's colour is drawn, not this red.
    r.color = engine::colors::red;
    auto& soldier = tw.world.CreateGameObject("Soldier");
    soldier.AddComponent<engine::Renderer>().shape = engine::RenderShape::Model;
    auto& animator = soldier.AddComponent<engine::Animator>();
    animator.SetFloat("Speed", 3.5f);
    animator.SetBool("Dead", true);

    Build();
    EXPECT_EQ(ItemOf(wall)->color, material.color);
    EXPECT_EQ(ItemOf(wall)->texture, "brick");
    EXPECT_FALSE(ItemOf(wall)->animated);
    // Just the material changes here. The wall follows because the build reads the colour through
    // the shared pointer again instead of keeping the one it saw first.
    material.color = engine::colors::green;
    Build();
    EXPECT_EQ(ItemOf(wall)->color, engine::colors::green);
    ASSERT_TRUE(ItemOf(soldier)->animated);
    EXPECT_FLOAT_EQ(ItemOf(soldier)->pose.speed, 3.5f);
    EXPECT_TRUE(ItemOf(soldier)->pose.dead);
    // Aim was not set on the animator, so the pose reads it as false instead of failing on an
    // unknown parameter.
    EXPECT_FALSE(ItemOf(soldier)->pose.aim);
}

TEST_F(RenderViewTest, AnimationsMoveOnOncePerWorldFrame) {
    tw.world.Step();
    Build();
    EXPECT_FLOAT_EQ(view.deltaTime, engine::World::kHeadlessFrame);
    // No Step lies between these two builds. A nonzero delta here would move animations twice for
    // one world frame when it is drawn again.
    Build();
    EXPECT_FLOAT_EQ(view.deltaTime, 0.0f) << "the same frame drawn again";
    tw.world.Step();
    Build();
    EXPECT_FLOAT_EQ(view.deltaTime, engine::World::kHeadlessFrame);
}

TEST_F(RenderViewTest, TheSkyAndItsLightComeFromTheChosenSkybox) {
    // With no skybox chosen and no camera in the world, the build still succeeds and says so
    // through Plain and hasCamera.
    Build();
    EXPECT_EQ(view.sky, engine::SkyKind::Plain);
    EXPECT_FALSE(view.hasCamera);

    auto& forest = tw.world.CreateGameObject("ForestSky");
    auto& forestMaterial = forest.AddComponent<engine::Material>();
    forestMaterial.color = {0.6f, 0.78f, 0.9f, 1.0f};
    auto& light = forest.AddComponent<engine::SkyLighting>();
    light.kind = engine::SkyKind::Forest;
    light.fogDensity = 0.01f;
    light.sunIntensity = 0.5f;
    light.sunColor = {1.0f, 0.8f, 0.6f, 1.0f};
    // Both skies exist in the world at once, so the result has to come from the skybox setting and
    // not from the first SkyLighting found.
    auto& city = tw.world.CreateGameObject("CitySky");
    auto& cityMaterial = city.AddComponent<engine::Material>();
    cityMaterial.color = {0.7f, 0.7f, 0.75f, 1.0f};
    city.AddComponent<engine::SkyLighting>().kind = engine::SkyKind::City;

    // The setting points at a Material, yet kind, fog and sun come from the SkyLighting on the
    // same game object. Putting the two components on different objects would break that link.
    engine::RenderSettings::Of(tw.world).skybox = &forestMaterial;
    Build();
    EXPECT_EQ(view.sky, engine::SkyKind::Forest);
    EXPECT_EQ(view.skyColor, forestMaterial.color);
    EXPECT_FLOAT_EQ(view.fogDensity, 0.01f);
    // The sun colour arrives already multiplied by its intensity: green is 0.8 * 0.5 = 0.4.
    EXPECT_FLOAT_EQ(view.sunColor.g, 0.4f);

    engine::RenderSettings::Of(tw.world).skybox = &cityMaterial;
    Build();
    EXPECT_EQ(view.sky, engine::SkyKind::City);
    EXPECT_EQ(view.skyColor, cityMaterial.color);
}

TEST_F(RenderViewTest, AScenesOwnSkyIsDrawnWhileItsSwitchIsOn) {
    // The Backdrop refers to "#sky" before the object with that id appears in the list, so
    // references have to be resolved after all objects are read.
    ASSERT_EQ(tw.LoadScene(R"({"objects": [
      {"name": "Backdrop", "components": [{"type": "SceneSky", "fields": {"skybox": "#sky"}}]},
      {"name": "Sky", "id": "sky", "components": [
        {"type": "Material", "fields": {"color": "#8EBFE4FF"}},
        {"type": "SkyLighting", "fields": {"kind": "City", "fogDensity": 0.02}}]}]})"),
              "");
    Build();
    EXPECT_EQ(view.sky, engine::SkyKind::City);
    // The colour is written as RRGGBBAA, so blue is the third byte: E4 is 228, and 228 / 255 is
    // about 0.894.
    EXPECT_NEAR(view.skyColor.b, 0xE4 / 255.0f, 1e-4f);
    EXPECT_FLOAT_EQ(view.fogDensity, 0.02f);
}

TEST_F(RenderViewTest, TheMainCameraIsSizedToTheWindow) {
    auto& go = tw.world.CreateGameObject("Camera");
    go.tag = "MainCamera";
    go.transform().SetPosition({1, 2, 3});
    auto& camera = go.AddComponent<engine::Camera>();
    // The build also writes back into the world: the window size ends up in the camera's
    // pixelWidth and pixelHeight.
    Build({800, 600});
    ASSERT_TRUE(view.hasCamera);
    EXPECT_EQ(camera.pixelWidth, 800);
    EXPECT_EQ(camera.pixelHeight, 600);
    // A point the camera projects to the screen centre lands at the clip centre.
    const glm::vec3 ahead = go.transform().position() + go.transform().forward() * 10.0f;
    const glm::vec4 clip = view.projectionMatrix * view.viewMatrix * glm::vec4(ahead, 1.0f);
    // Dividing by w turns clip coordinates into screen ones, where the centre is 0, 0 whatever the
    // aspect ratio.
    EXPECT_NEAR(clip.x / clip.w, 0.0f, 1e-5f);
    EXPECT_NEAR(clip.y / clip.w, 0.0f, 1e-5f);
    EXPECT_EQ(view.cameraPosition, glm::vec3(1, 2, 3));
}

// At 1280x720, with y counted from the top, the Panel covers x 440 to 840 and y 210 to 510, Ok x
// 590 to 690 and y 340 to 380, Locked the same x and y 440 to 480, and Cover x 615 to 665 and y
// 435 to 485. Cover overlaps the middle of Locked but leaves its sides free; the hit tests below
// depend on these rectangles, so moving one means working out their points again.
constexpr const char* kHud = R"({
  "objects": [
    {"name": "Canvas", "components": [
       {"type": "Canvas", "fields": {"referenceResolution": [1280, 720]}}], "children": [
      {"name": "Clock", "components": [
        {"type": "RectTransform", "fields": {"anchorMin": [0.5, 1], "anchorMax": [0.5, 1],
          "anchoredPosition": [0, -40], "sizeDelta": [200, 60]}},
        {"type": "Text", "fields": {"text": "01:30", "fontSize": 40, "alignment": "MiddleCenter"}}]},
      {"name": "Bar", "components": [
        {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
          "anchoredPosition": [10, 10], "sizeDelta": [300, 20]}},
        {"type": "Image", "fields": {"color": "#00FF00FF", "type": "Filled", "fillMethod": "Horizontal",
          "fillAmount": 0.25}}]},
      {"name": "Panel", "components": [
        {"type": "RectTransform", "fields": {"sizeDelta": [400, 300]}},
        {"type": "Image", "fields": {"color": "#202020FF"}},
        {"type": "CanvasGroup", "fields": {"alpha": 0.5}}], "children": [
        {"name": "Ok", "components": [
          {"type": "RectTransform", "fields": {"sizeDelta": [100, 40]}},
          {"type": "Image", "fields": {"color": "#FFFFFFFF"}},
          {"type": "Button"}], "children": [
          {"name": "Label", "components": [
            {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
            {"type": "Text", "fields": {"text": "OK"}}]}]},
        {"name": "Locked", "components": [
          {"type": "RectTransform", "fields": {"anchoredPosition": [0, -100], "sizeDelta": [100, 40]}},
          {"type": "Image", "fields": {"color": "#FFFFFFFF"}},
          {"type": "Button", "fields": {"interactable": false}}]}]},
      {"name": "Hidden", "active": false, "components": [
        {"type": "RectTransform", "fields": {"sizeDelta": [1280, 720]}},
        {"type": "Image", "fields": {"color": "#FF0000FF"}}]},
      {"name": "Cover", "components": [
        {"type": "RectTransform", "fields": {"anchoredPosition": [0, -100], "sizeDelta": [50, 50]}},
        {"type": "Image", "fields": {"color": "#0000FF80"}}]}
    ]}
  ]
})";

TEST_F(RenderViewTest, TheUiListFollowsLayoutOrderAndVisibility) {
    ASSERT_EQ(tw.LoadScene(kHud), "");
    Build({1280, 720});
    // Top-left origin: the clock hangs 40 units below the top edge.
    auto clock = UiOf("Canvas/Clock");
    ASSERT_EQ(clock.size(), 1u);
    EXPECT_EQ(clock[0]->kind, UiItemKind::Text);
    EXPECT_EQ(clock[0]->text, "01:30");
    // The layout counts y upwards and the view downwards. The clock's centre is 40 below the top
    // edge and it is 60 high, so it spans 40 - 30 = 10 to 40 + 30 = 70; its left edge is 640 - 100
    // = 540.
    EXPECT_FLOAT_EQ(clock[0]->min.y, 10.0f);
    EXPECT_FLOAT_EQ(clock[0]->max.y, 70.0f);
    EXPECT_FLOAT_EQ(clock[0]->min.x, 540.0f);
    EXPECT_FLOAT_EQ(clock[0]->fontSize, 40.0f);

    auto bar = UiOf("Canvas/Bar");
    ASSERT_EQ(bar.size(), 1u);
    EXPECT_FLOAT_EQ(bar[0]->fill, 0.25f);
    // The bar's pivot is its lower left corner, 10 units above the bottom, so its lower edge in
    // view coordinates is 720 - 10 = 710.
    EXPECT_FLOAT_EQ(bar[0]->max.y, 710.0f);

    EXPECT_TRUE(UiOf("Canvas/Hidden").empty());
    // A canvas group fades its children.
    auto ok = UiOf("Canvas/Panel/Ok");
    ASSERT_EQ(ok.size(), 1u);
    // The image's own alpha of 1 is multiplied by the group's 0.5.
    EXPECT_FLOAT_EQ(ok[0]->color.a, 0.5f);
    auto locked = UiOf("Canvas/Panel/Locked");
    ASSERT_EQ(locked.size(), 1u);
    EXPECT_LT(locked[0]->color.r, 1.0f) << "a locked button is greyed";
    // The group alone would give 0.5, so anything below it comes from the tint of the button that
    // is not interactable, applied on top of the fade.
    EXPECT_LT(locked[0]->color.a, 0.5f);

    // Parents before children, siblings in order: later items are on top.
    auto index = [&](const UiItem* item) { return item - view.ui.data(); };
    // The items lie in one contiguous vector, so subtracting its start from an item's address
    // gives that item's place in the draw order.
    EXPECT_LT(index(UiOf("Canvas/Panel")[0]), index(ok[0]));
    EXPECT_LT(index(ok[0]), index(UiOf("Canvas/Panel/Ok/Label")[0]));
    // Locked sits a level deeper, inside Panel, but Panel's whole subtree is listed before its
    // next sibling Cover.
    EXPECT_LT(index(locked[0]), index(UiOf("Canvas/Cover")[0]));

    // The same canvas on a smaller screen scales down around its anchors.
    Build({640, 360});
    // The old pointers died with the second Build, so the clock is looked up again. The scale is
    // 640 / 1280 = 0.5, which turns the top edge from 10 into 5 and the font size from 40 into 20.
    clock = UiOf("Canvas/Clock");
    EXPECT_FLOAT_EQ(clock[0]->min.y, 5.0f);
    EXPECT_FLOAT_EQ(clock[0]->fontSize, 20.0f);
}

TEST_F(RenderViewTest, CanvasesDrawBySortingOrderThenSceneOrder) {
    ASSERT_EQ(tw.LoadScene(R"({"objects": [
      {"name": "Top", "components": [{"type": "Canvas", "fields": {"sortingOrder": 5}}, {"type": "Image"}]},
      {"name": "First", "components": [{"type": "Canvas"}, {"type": "Image"}]},
      {"name": "Under", "components": [{"type": "Canvas", "fields": {"sortingOrder": -2}}, {"type": "Image"}]},
      {"name": "Second", "components": [{"type": "Canvas"}, {"type": "Image"}]}]})"),
              "");
    Build();
    std::vector<std::string> order;
    // Turns the UI list back into names in the order it is drawn. First and Second leave
    // sortingOrder out and tie between -2 and 5, so their scene order decides.
    for (const UiItem& item : view.ui)
        for (const char* name : {"Top", "First", "Under", "Second"})
            if (item.id == tw.Find(name)->instanceId()) order.push_back(name);
    EXPECT_EQ(order, (std::vector<std::string>{"Under", "First", "Second", "Top"}));
}

TEST_F(RenderViewTest, ThePointerHitsTheTopmostReachableControl) {
    ASSERT_EQ(tw.LoadScene(kHud), "");
    engine::UiLayout layout;
    const glm::vec2 screen{1280, 720};
    // The points are given from the top, as in the view, while the layout wants y from the bottom:
    // 460 from the top becomes 720 - 460 = 260.
    auto hit = [&](float x, float yFromTop) {
        engine::Selectable* s = layout.HitTest(tw.world, screen, {x, screen.y - yFromTop});
        return s ? s->gameObject().Path() : std::string("none");
    };
    // The label is stretched over the whole button and drawn above it, but it is no control
    // itself, so the hit has to go on to the Button that holds it.
    EXPECT_EQ(hit(640, 360), "Canvas/Panel/Ok") << "through its label";
    EXPECT_EQ(hit(600, 360), "Canvas/Panel/Ok");
    EXPECT_EQ(hit(700, 360), "none") << "the panel itself is no control";
    // x = 680 lies within Locked but right of Cover, which ends at 665, so it is the button's own
    // state that refuses the hit.
    EXPECT_EQ(hit(680, 460), "none") << "locked";
    EXPECT_EQ(hit(640, 460), "none") << "the cover lies over the locked button";
    EXPECT_EQ(hit(20, 20), "none");

    // Hover and press tint the control under the pointer.
    Build({1280, 720}, {true, {640, 360}, false});
    // The colour is copied out by value, because the next Build refills the list it stands in.
    const glm::vec4 hover = UiOf("Canvas/Panel/Ok")[0]->color;
    Build({1280, 720}, {true, {640, 360}, true});
    const glm::vec4 pressed = UiOf("Canvas/Panel/Ok")[0]->color;
    Build({1280, 720}, {true, {20, 20}, false});
    const glm::vec4 normal = UiOf("Canvas/Panel/Ok")[0]->color;
    // The image is white, so its red channel shows the tint directly: pressed is darker than
    // hover, and hover darker than normal.
    EXPECT_LT(hover.r, normal.r);
    EXPECT_LT(pressed.r, hover.r);
    // The last Build had the pointer at 20, 20, where no control lies, so the hover from the
    // earlier builds must have been given up.
    EXPECT_EQ(builder.hovered(), nullptr);
    tw.Find("Canvas/Panel")->SetActive(false);
    // HitTest reads the world itself, so the hidden panel counts without another Build.
    EXPECT_EQ(hit(640, 360), "none") << "hidden panels take no taps";
}

}  // namespace

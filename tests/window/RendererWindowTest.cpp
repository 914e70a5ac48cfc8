// What the renderer draws for the seams later work plugs into: outlines
// from the outline hook, tracers a feed adds, particles of a system.
#include <functional>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderHooks.h"
#include "engine/render/RenderView.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Image.h"
#include "support/TestWorld.h"
#include "window/WindowFixture.h"

namespace {

class RendererWindowTest : public test::WindowTest {
protected:
    void SetUp() override {
        auto& cam = tw.world.CreateGameObject("Camera");
        cam.tag = "MainCamera";
        cam.transform().SetPosition({0, 0, -10});
        cam.AddComponent<engine::Camera>();
        auto& box = tw.world.CreateGameObject("Box");
        crate = &box.AddComponent<engine::Renderer>();
        crate->size = {2, 2, 2};
        crate->color = {0.2f, 0.2f, 0.9f, 1};
        tw.world.Step();
        OpenWindow(320, 240);
    }

    // Pixels within `tolerance` of `c`.
    static int Count(const longshot::window::Pixels& p, const engine::Color& c,
                     int tolerance = 40) {
        int n = 0;
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x) n += test::Near(p.At(x, y), c, tolerance);
        return n;
    }

    test::TestWorld tw;
    engine::Renderer* crate = nullptr;
};

TEST_F(RendererWindowTest, TheOutlineHookRimsWhatItNames) {
    const engine::Color rim{1, 0.9f, 0, 1};
    EXPECT_EQ(Count(Draw(tw.world), rim), 0) << "no hook, no outline";
    engine::RenderHooks::Of(tw.world).outlineColor = [&](const engine::Renderer& r) {
        return &r == crate ? rim : engine::colors::clear;
    };
    const int rimmed = Count(Draw(tw.world), rim);
    EXPECT_GT(rimmed, 40);
    // A thin rim around the box, not a filled square.
    EXPECT_LT(rimmed, 2000);
}

TEST_F(RendererWindowTest, TheScopeSpriteDarkensTheCornersAndLeavesTheCentreClear) {
    ASSERT_EQ(tw.LoadScene(R"({"objects": [
      {"name": "Camera", "tag": "MainCamera", "position": [0, 0, -10], "components": [{"type": "Camera"}]},
      {"name": "Wall", "components": [{"type": "Renderer", "fields": {"size": [40, 40, 1], "color": "#E0E0E0FF"}}]},
      {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Scope", "components": [
          {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
          {"type": "Image", "fields": {"sprite": "scope", "color": "#000000FF"}}]}]}]})"),
              "");
    tw.world.Step();
    const longshot::window::Pixels p = Draw(tw.world);
    auto brightness = [&](int x, int y) {
        const uint8_t* c = p.At(x, y);
        return (c[0] + c[1] + c[2]) / 3;
    };
    const int w = p.width, h = p.height;
    for (auto [x, y] : {std::pair{2, 2},
                        {w - 3, 2},
                        {2, h - 3},
                        {w - 3, h - 3},
                        {w / 2 - h / 2 + 2, h / 2 - h / 2 + 4}})
        EXPECT_LT(brightness(x, y), 20) << "corner " << x << "," << y;
    // Inside the round view, off the reticle: the lit wall behind.
    for (auto [x, y] : {std::pair{w / 2 + h / 5, h / 2 + h / 5},
                        {w / 2 - h / 5, h / 2 - h / 5},
                        {w / 2 + 6, h / 2 + 6}})
        EXPECT_GT(brightness(x, y), 120) << "view " << x << "," << y;
    // The reticle crosses the centre.
    int dark = 0;
    for (int x = w / 2 - h / 3; x < w / 2 - h / 8; ++x) dark += brightness(x, h / 2) < 60;
    EXPECT_GT(dark, 10);

    // Without the sprite the same image is a plain black rectangle.
    tw.Find("Canvas/Scope")->GetComponent<engine::Image>()->sprite.clear();
    EXPECT_LT(
        [&] {
            const auto q = Draw(tw.world);
            const uint8_t* c = q.At(w / 2 + 6, h / 2 + 6);
            return c[0] + c[1] + c[2];
        }(),
        30);
}

TEST_F(RendererWindowTest, FeedsAndParticleSystemsAreDrawn) {
    const engine::Color streak{1, 0.3f, 0.1f, 1};
    EXPECT_EQ(Count(Draw(tw.world), streak), 0);
    engine::RenderHooks::Of(tw.world).feeds.push_back([&](engine::RenderView& view) {
        view.tracers.push_back({{-6, 2.5f, 0}, {6, 2.5f, 0}, 0.2f, streak});
    });
    EXPECT_GT(Count(Draw(tw.world), streak), 100) << "the feed's tracer";

    const engine::Color spark{0.1f, 1, 0.2f, 1};
    auto& sparks = tw.world.CreateGameObject("Sparks");
    sparks.transform().SetPosition({0, -2.5f, 0});
    auto& system = sparks.AddComponent<engine::ParticleSystem>();
    system.playOnAwake = false;
    system.startSpeed = 0.0f;
    system.startSize = 0.5f;
    system.startColor = spark;
    tw.world.Step();
    EXPECT_EQ(Count(Draw(tw.world), spark), 0);
    system.Emit(3);
    EXPECT_GT(Count(Draw(tw.world), spark), 50);
}

}  // namespace

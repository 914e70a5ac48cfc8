// What the renderer draws for the seams later work plugs into: outlines
// from the outline hook, tracers a feed adds, particles of a system.
#include <functional>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderHooks.h"
#include "engine/render/RenderView.h"
#include "engine/render/Renderer.h"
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

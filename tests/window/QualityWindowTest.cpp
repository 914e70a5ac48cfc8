// The renderer's presets: chosen from the driver, or asked for, and what a
// driver without shadows gets instead.
#include <cstdlib>
#include <string>

#include "app/window/GlRenderer.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "support/TestWorld.h"
#include "window/WindowFixture.h"

namespace {

using longshot::window::Quality;

TEST(Quality, ASoftwareRasteriserStartsLowAndNamesReadBothWays) {
    struct Case {
        const char* renderer;
        Quality want;
    };
    for (const Case& c : {Case{"OpenGL 4.5 on llvmpipe (LLVM 15.0.6, 256 bits)", Quality::Low},
                          Case{"OpenGL 3.3 on softpipe", Quality::Low},
                          Case{"OpenGL 4.1 on Apple Software Renderer", Quality::Low},
                          Case{"OpenGL 4.6 on Mesa Intel(R) UHD Graphics 620", Quality::High},
                          Case{"OpenGL 4.6 on NV137", Quality::High}})
        EXPECT_EQ(longshot::window::DefaultQuality(c.renderer), c.want) << c.renderer;
    for (Quality q : {Quality::Low, Quality::Medium, Quality::High}) {
        Quality back = Quality::High;
        ASSERT_TRUE(longshot::window::QualityNamed(longshot::window::QualityName(q), back));
        EXPECT_EQ(back, q);
    }
    Quality unchanged = Quality::Medium;
    EXPECT_FALSE(longshot::window::QualityNamed("ultra", unchanged));
    EXPECT_EQ(unchanged, Quality::Medium);
    // Each step up draws at least as much.
    const auto low = longshot::window::QualitySettings::For(Quality::Low);
    const auto mid = longshot::window::QualitySettings::For(Quality::Medium);
    const auto high = longshot::window::QualitySettings::For(Quality::High);
    EXPECT_LT(low.renderScale, mid.renderScale);
    EXPECT_LE(mid.renderScale, high.renderScale);
    EXPECT_EQ(low.shadowSize, 0);
    EXPECT_GT(high.shadowSize, mid.shadowSize);
    EXPECT_GT(low.particleStride, high.particleStride);
    EXPECT_LT(low.drawDistance, high.drawDistance);
    EXPECT_GE(low.drawDistance, 500.0f) << "the farthest snipers stand 340 m off";
}

class QualityWindowTest : public test::WindowTest {
protected:
    void SetUp() override {
        auto& cam = tw.world.CreateGameObject("Camera");
        cam.tag = "MainCamera";
        cam.transform().SetPosition({0, 0, -10});
        cam.AddComponent<engine::Camera>();
        auto& box = tw.world.CreateGameObject("Box");
        auto& r = box.AddComponent<engine::Renderer>();
        r.size = {4, 4, 4};
        r.color = {0.9f, 0.2f, 0.2f, 1};
        tw.world.Step();
    }
    void Open(std::optional<Quality> quality) {
        frontEnd.reset();  // one window and GL context at a time
        frontEnd = std::make_unique<longshot::window::FrontEnd>();
        longshot::window::FrontEnd::Options o;
        o.width = 320;
        o.height = 180;
        o.offscreen = true;
        o.quality = quality;
        std::string error;
        ASSERT_TRUE(frontEnd->Open(o, error)) << error;
    }
    test::TestWorld tw;
};

TEST_F(QualityWindowTest, TheDriverChoosesAndLowStillFillsTheWindow) {
    Open(std::nullopt);
    // This machine's GL is Mesa's software rasteriser.
    EXPECT_EQ(frontEnd->renderer().quality(), Quality::Low);
    EXPECT_EQ(frontEnd->note().find("shadows"), std::string::npos);
    const auto low = Draw(tw.world);
    Open(Quality::High);
    EXPECT_EQ(frontEnd->renderer().quality(), Quality::High);
    const auto high = Draw(tw.world);
    // Drawn smaller and stretched: the box in the same place, whole frame
    // covered.
    ASSERT_EQ(low.width, high.width);
    int same = 0, samples = 0;
    for (int y = 4; y < low.height; y += 8)
        for (int x = 4; x < low.width; x += 8) {
            ++samples;
            same += test::NearPixel(low.At(x, y), high.At(x, y), 24);
        }
    EXPECT_GT(same, samples * 9 / 10);
    EXPECT_TRUE(test::NearPixel(low.At(160, 90), high.At(160, 90), 12));
}

TEST_F(QualityWindowTest, ADriverWithoutShadowsRunsLowAndSaysSoInOneLine) {
    setenv("LONGSHOT_GL_NO_SHADOWS", "1", 1);
    Open(Quality::High);
    unsetenv("LONGSHOT_GL_NO_SHADOWS");
    EXPECT_EQ(frontEnd->renderer().quality(), Quality::Low);
    const std::string note = frontEnd->note();
    EXPECT_NE(note.find("cannot draw shadows: drawing at the low preset, not high"),
              std::string::npos)
        << note;
    EXPECT_EQ(note.find('\n'), std::string::npos);
    Draw(tw.world);
}

}  // namespace

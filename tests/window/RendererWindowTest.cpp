// What the renderer draws for the seams later work plugs into: outlines
// from the outline hook, tracers a feed adds, particles of a system; and
// texts placed line by line where their alignment puts them.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderHooks.h"
#include "engine/render/RenderView.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "support/TestWorld.h"
#include "window/WindowFixture.h"

namespace {

// Sets up a small world, a camera 10 units back from a blue box at the origin, and a 320 x 240
// window. A test changes the world, its hooks or the whole scene, calls Draw and judges the
// picture by single pixels or by counting a colour. Where Count is used, a first count of 0 shows
// that the scene lacks that colour.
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

    // A scene of a 320 x 240 canvas filled with `kGrey` and `images` (its
    // further children, as scene JSON) drawn over it.
    static std::string OverGrey(const std::string& images) {
        // The reference resolution equals the window's size, so one canvas unit is one pixel. Grey
        // comes first and is covered by what follows. Its entry ends in a comma, so the images
        // text must hold at least one object or the JSON is broken.
        return R"({"objects": [
      {"name": "Canvas", "components": [{"type": "Canvas", "fields": {"referenceResolution": [320, 240]}}], "children": [
        {"name": "Grey", "components": [
          {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
          {"type": "Image", "fields": {"color": "#808080FF"}}]},)" +
               images + "]}]}";
    }
    static inline const engine::Color kGrey{0x80 / 255.0f, 0x80 / 255.0f, 0x80 / 255.0f, 1};

    test::TestWorld tw;
    engine::Renderer* crate = nullptr;
};

TEST_F(RendererWindowTest, TheOutlineHookRimsWhatItNames) {
    const engine::Color rim{1, 0.9f, 0, 1};
    EXPECT_EQ(Count(Draw(tw.world), rim), 0) << "no hook, no outline";
    // The hook is asked about a renderer and answers with its outline colour; clear means none. It
    // holds rim by reference, so it must not be called once rim is gone.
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
    // At 320 x 240 the first four points lie in the window's corners. The fifth is (42, 4), just
    // inside a corner of the 240-pixel square in the middle: since it is dark too, the view is
    // round and does not fill that square.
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
    // The centre row from x = 80 up to 130, left of the middle. More than 10 of these 50 pixels
    // have to be dark.
    for (int x = w / 2 - h / 3; x < w / 2 - h / 8; ++x) dark += brightness(x, h / 2) < 60;
    EXPECT_GT(dark, 10);

    // Without the sprite the same image is a plain black rectangle.
    tw.Find("Canvas/Scope")->GetComponent<engine::Image>()->sprite.clear();
    EXPECT_LT(
        [&] {
            // The pointer reads from q, so the sum is taken before q goes away. The point is one
            // that showed the bright wall above, and three channels adding up to less than 30 are
            // nearly black.
            const auto q = Draw(tw.world);
            const uint8_t* c = q.At(w / 2 + 6, h / 2 + 6);
            return c[0] + c[1] + c[2];
        }(),
        30);
}

TEST_F(RendererWindowTest, TheScopeClipsTheSceneToItsCircle) {
    ASSERT_EQ(tw.LoadScene(R"({"objects": [
      {"name": "Camera", "tag": "MainCamera", "position": [0, 0, -10], "components": [{"type": "Camera"}]},
      {"name": "Wall", "components": [{"type": "Renderer", "fields": {"size": [40, 40, 1], "color": "#E0E0E0FF"}}]},
      {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Scope", "components": [
          {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
          {"type": "Image", "fields": {"sprite": "scope", "color": "#102030FF"}}]}]}]})"),
              "");
    tw.world.Step();
    const longshot::window::Pixels p = Draw(tw.world);
    const int w = p.width, h = p.height;
    const double r = 0.47 * h;
    // The lit pass shades the circle and nothing beyond it (the wall fills
    // the whole frame behind).
    const long inside = frontEnd->renderer().SceneSamples();
    EXPECT_GT(inside, static_cast<long>(3.14159 * r * r * 0.95));
    EXPECT_LT(inside, static_cast<long>(3.14159 * (r + 2) * (r + 2) * 1.02));
    // Outside the circle: the mask's colour, all the way round.
    const engine::Color mask{0x10 / 255.0f, 0x20 / 255.0f, 0x30 / 255.0f, 1};
    int outside = 0, masked = 0;
    for (int y = 0; y < h; y += 3)
        for (int x = 0; x < w; x += 3) {
            const double dx = x - w / 2.0, dy = y - h / 2.0;
            if (dx * dx + dy * dy < (r + 3) * (r + 3)) continue;
            ++outside;
            masked += test::Near(p.At(x, y), mask, 3);
        }
    EXPECT_EQ(masked, outside);
    // Darker at the rim than in the middle: the vignette.
    const auto brightness = [&](int x, int y) {
        const uint8_t* c = p.At(x, y);
        return c[0] + c[1] + c[2];
    };
    EXPECT_LT(brightness(w / 2 + static_cast<int>(r * 0.93), h / 2 + 3),
              brightness(w / 2 + static_cast<int>(r * 0.4), h / 2 + 3) - 40);

    // Without the scope nothing is counted, and the wall is shaded whole.
    tw.Find("Canvas/Scope")->SetActive(false);
    tw.world.Step();
    Draw(tw.world);
    EXPECT_EQ(frontEnd->renderer().SceneSamples(), -1);
}

TEST_F(RendererWindowTest, TheArrowSpritePointsTheWayItsElementIsTurned) {
    ASSERT_EQ(tw.LoadScene(R"({"objects": [
      {"name": "Camera", "tag": "MainCamera", "position": [0, 0, -10], "components": [{"type": "Camera"}]},
      {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Arrow", "components": [
          {"type": "RectTransform", "fields": {"sizeDelta": [200, 200]}},
          {"type": "Image", "fields": {"sprite": "arrow", "color": "#FF2020FF"}}]}]}]})"),
              "");
    engine::Transform& arrow = tw.Find("Canvas/Arrow")->transform();
    const engine::Color red{1, 0.125f, 0.125f, 1};
    // A positive roll turns the arrow anticlockwise on the screen: from up at 0 to left at 90.
    // With y counted downwards, up is (0, -1).
    struct Row {
        float roll;
        glm::ivec2 tip;  // from the centre, pixels, y down
    };
    // The canvas scales 320 x 240 against 1280 x 720: the arrow spans about 58 pixels.
    for (const Row& row : {Row{0, {0, -1}}, Row{90, {-1, 0}}, Row{180, {0, 1}}, Row{-90, {1, 0}}}) {
        SCOPED_TRACE(row.roll);
        arrow.SetLocalEulerAngles({0, 0, row.roll});
        tw.world.Step();
        const longshot::window::Pixels p = Draw(tw.world);
        const glm::ivec2 c{p.width / 2, p.height / 2};
        // The window is 0.25 of the reference across and 0.333 down; their geometric mean, 0.289,
        // makes the 200 units 58 pixels, so 18 from the centre is within the 29 of each half. At
        // roll 90 the tip is tested at (142, 120) and the tail at (178, 120).
        const glm::ivec2 tip = c + row.tip * 18, tail = c - row.tip * 18;
        EXPECT_TRUE(test::Near(p.At(tip.x, tip.y), red, 40)) << "the tip";
        // A plain square would be red here too, whichever way it was turned.
        EXPECT_FALSE(test::Near(p.At(tail.x, tail.y), red, 40)) << "behind the base";
    }
}

TEST_F(RendererWindowTest, FeedsAndParticleSystemsAreDrawn) {
    const engine::Color streak{1, 0.3f, 0.1f, 1};
    EXPECT_EQ(Count(Draw(tw.world), streak), 0);
    engine::RenderHooks::Of(tw.world).feeds.push_back([&](engine::RenderView& view) {
        // A tracer is its two ends, a width and a colour. At y = 2.5 it passes above the box,
        // whose top is at 1.
        view.tracers.push_back({{-6, 2.5f, 0}, {6, 2.5f, 0}, 0.2f, streak});
    });
    EXPECT_GT(Count(Draw(tw.world), streak), 100) << "the feed's tracer";

    const engine::Color spark{0.1f, 1, 0.2f, 1};
    auto& sparks = tw.world.CreateGameObject("Sparks");
    sparks.transform().SetPosition({0, -2.5f, 0});
    auto& system = sparks.AddComponent<engine::ParticleSystem>();
    // The system must stay silent until Emit is called; the count of 0 after the step shows that
    // it does.
    system.playOnAwake = false;
    system.startSpeed = 0.0f;
    system.startSize = 0.5f;
    system.startColor = spark;
    tw.world.Step();
    EXPECT_EQ(Count(Draw(tw.world), spark), 0);
    // The test takes no step between Emit and the picture, and the start speed is 0, so the
    // particles are drawn where the system stands, below the box.
    system.Emit(3);
    EXPECT_GT(Count(Draw(tw.world), spark), 50);
}

TEST_F(RendererWindowTest, TheCrosshairSpriteIsAnEdgedCrossWithAnOpenCentre) {
    ASSERT_EQ(tw.LoadScene(OverGrey(R"(
        {"name": "Crosshair", "components": [
          {"type": "RectTransform", "fields": {"sizeDelta": [48, 48]}},
          {"type": "Image", "fields": {"sprite": "crosshair", "color": "#FFFFFFFF"}}]})")),
              "");
    tw.world.Step();
    const longshot::window::Pixels p = Draw(tw.world);
    // The window's centre lies between pixels: column 160 is the first one right of it, 159 the
    // last one left of it. So (cx, cy) and (cx - 1, cy - 1) touch the middle from both sides.
    const int cx = p.width / 2, cy = p.height / 2;
    // The target shows through the middle and the box's corners.
    for (auto [x, y] :
         {std::pair{cx, cy}, {cx - 1, cy - 1}, {cx - 21, cy - 21}, {cx + 21, cy + 21}})
        EXPECT_TRUE(test::Near(p.At(x, y), kGrey, 4)) << x << "," << y;
    // Four arms, each edged in black above and below (or left and right).
    for (auto [dx, dy] : {std::pair{-16, 0}, {16, 0}, {0, -16}, {0, 16}}) {
        const int x = cx + dx, y = cy + dy;
        EXPECT_TRUE(test::Near(p.At(x, y), engine::colors::white, 4)) << x << "," << y;
        // The arm is two pixels thick across the centre line, the edge one more each side.
        const std::pair<int, int> edges[2] = {dx ? std::pair{x, cy - 2} : std::pair{cx - 2, y},
                                              dx ? std::pair{x, cy + 1} : std::pair{cx + 1, y}};
        // For the arm at (176, 120) the edge pixels are (176, 118) and (176, 121), with the arm's
        // rows 119 and 120 between them.
        for (auto [ex, ey] : edges)
            EXPECT_TRUE(test::Near(p.At(ex, ey), engine::colors::black, 4))
                << "edge " << ex << "," << ey << " " << test::Describe(p.At(ex, ey));
    }
    int white = 0;
    for (int y = cy - 24; y < cy + 24; ++y)
        for (int x = cx - 24; x < cx + 24; ++x)
            white += test::Near(p.At(x, y), engine::colors::white, 4);
    // The box holds 2304 pixels; white must cover more than 40 of them and fewer than 288, which
    // means thin lines and not a filled area.
    EXPECT_GT(white, 40);
    EXPECT_LT(white, 48 * 48 / 8);

    // Without the sprite the same image is a plain white square.
    tw.Find("Canvas/Crosshair")->GetComponent<engine::Image>()->sprite.clear();
    EXPECT_TRUE(test::Near(Draw(tw.world).At(cx, cy), engine::colors::white, 4));
}

TEST_F(RendererWindowTest, TheTargetSpriteIsARingWithADotAndTicks) {
    ASSERT_EQ(tw.LoadScene(OverGrey(R"(
        {"name": "Target", "components": [
          {"type": "RectTransform", "fields": {"sizeDelta": [48, 48]}},
          {"type": "Image", "fields": {"sprite": "target", "color": "#C03030FF"}}]})")),
              "");
    tw.world.Step();
    const longshot::window::Pixels p = Draw(tw.world);
    const engine::Color red{0xC0 / 255.0f, 0x30 / 255.0f, 0x30 / 255.0f, 1};
    const int cx = p.width / 2, cy = p.height / 2;
    struct Row {
        int dx, dy;
        bool inked;
        const char* what;
    };
    // A pixel's middle is half a pixel past its corner, so 11 and -12 are mirror images: both lie
    // 11.5 from the centre line, about 16.3 out along the diagonal, on the ring. The gap at (7, 7)
    // is about 10.6 out, the corner points about 30.
    for (const Row& r :
         {Row{0, 0, true, "the dot"}, Row{11, 11, true, "the ring"},
          Row{-12, -12, true, "the ring"}, Row{22, 0, true, "a tick"}, Row{0, -22, true, "a tick"},
          Row{7, 7, false, "between the dot and the ring"}, Row{21, 21, false, "a corner"},
          Row{-21, 21, false, "a corner"}}) {
        const uint8_t* px = p.At(cx + r.dx, cy + r.dy);
        EXPECT_TRUE(test::Near(px, r.inked ? red : kGrey, 8))
            << r.what << " at " << r.dx << "," << r.dy << ": " << test::Describe(px);
    }

    // Without the sprite the same image is a plain square.
    tw.Find("Canvas/Target")->GetComponent<engine::Image>()->sprite.clear();
    EXPECT_TRUE(test::Near(Draw(tw.world).At(cx + 7, cy + 7), red, 8));
}

TEST_F(RendererWindowTest, ATurnedPlainImageIsDrawnTurnedAndACoinIsRound) {
    ASSERT_EQ(tw.LoadScene(OverGrey(R"(
        {"name": "Diamond", "rotation": [0, 0, 45], "components": [
          {"type": "RectTransform", "fields": {"anchoredPosition": [-60, 0], "sizeDelta": [40, 40]}},
          {"type": "Image", "fields": {"color": "#5CD0F0FF"}}]},
        {"name": "Coin", "components": [
          {"type": "RectTransform", "fields": {"anchoredPosition": [60, 0], "sizeDelta": [40, 40]}},
          {"type": "Image", "fields": {"sprite": "coin", "color": "#E8B83AFF"}}]})")),
              "");
    tw.world.Step();
    const longshot::window::Pixels p = Draw(tw.world);
    const engine::Color blue{0x5C / 255.0f, 0xD0 / 255.0f, 0xF0 / 255.0f, 1};
    const engine::Color gold{0xE8 / 255.0f, 0xB8 / 255.0f, 0x3A / 255.0f, 1};
    // Offsets of 60 units are 60 pixels here, so the centres are at x = 100 and x = 220.
    const int cy = p.height / 2, diamond = p.width / 2 - 60, coin = p.width / 2 + 60;
    struct Row {
        int x, y;
        engine::Color want;
        const char* what;
    };
    // The diamond holds the points whose |dx| + |dy| is at most 28.3: 25 + 0 is inside, 17 + 17 =
    // 34 is outside, though the unturned box, 20 each way, would hold it. The coin has a radius of
    // 20: 18 is inside, and (17, 17) is 24 out.
    for (const Row& r :
         {// The square turned 45 degrees: its corners now stand on the axes, 28 px
          // out, and the corners of its unturned box show the background.
          Row{diamond, cy - 25, blue, "the diamond's top"},
          Row{diamond + 25, cy, blue, "the diamond's right"},
          Row{diamond + 17, cy - 17, kGrey, "the unturned box's corner"},
          Row{diamond - 17, cy + 17, kGrey, "the unturned box's corner"},
          Row{coin, cy, gold, "the coin's face"}, Row{coin + 18, cy, gold, "the coin's rim"},
          Row{coin + 17, cy - 17, kGrey, "outside the round coin"}}) {
        const uint8_t* px = p.At(r.x, r.y);
        EXPECT_TRUE(test::Near(px, r.want, 8))
            << r.what << " at " << r.x << "," << r.y << ": " << test::Describe(px);
    }
    // Inside the rim a darker ring.
    const uint8_t* ring = p.At(coin + 13, cy);
    // The gold's channels add up to 474, so the ring has to stay below 354.
    EXPECT_LT(ring[0] + ring[1] + ring[2], 0xE8 + 0xB8 + 0x3A - 120) << test::Describe(ring);
}

// The ink of one line of text: its rows and columns in pixels.
struct InkLine {
    int top, bottom, left, right;
};

// Bright pixels inside [x0, x1) x [y0, y1), grouped into lines by the empty
// rows between them.
std::vector<InkLine> InkLines(const longshot::window::Pixels& p, int x0, int y0, int x1, int y1) {
    // Lines are told apart only by rows without ink. Two lines that touch would count as one, and
    // a letter with a gap in its height, such as a small i, could count as two; the texts used
    // here are capitals.
    std::vector<InkLine> lines;
    bool inLine = false;
    for (int y = y0; y < y1; ++y) {
        int left = x1, right = -1;
        for (int x = x0; x < x1; ++x) {
            const uint8_t* c = p.At(x, y);
            // An average above 128 counts as ink, so the faint edge of a letter is passed over.
            if (c[0] + c[1] + c[2] > 3 * 128) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
        if (right < 0) {
            inLine = false;
            continue;
        }
        // A row with ink after an empty one opens a line; the rows that follow stretch it down and
        // to both sides.
        if (!inLine) lines.push_back({y, y, left, right});
        InkLine& l = lines.back();
        l.bottom = y;
        l.left = std::min(l.left, left);
        l.right = std::max(l.right, right);
        inLine = true;
    }
    return lines;
}

struct AlignCase {
    engine::TextAnchor anchor;
    // The enum value's name again as text, since the checks read its start and end. It has to
    // match the anchor beside it.
    const char* alignment;
    const char* text;
    int lines;
};

TEST_F(RendererWindowTest, EachLineOfATextSitsWhereItsAlignmentPutsIt) {
    // A white text in a 200 x 120 box at (60, 60) of a black screen.
    ASSERT_EQ(tw.LoadScene(R"({"objects": [
      {"name": "Canvas", "components": [{"type": "Canvas", "fields": {"referenceResolution": [320, 240]}}], "children": [
        {"name": "Black", "components": [
          {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
          {"type": "Image", "fields": {"color": "#000000FF"}}]},
        {"name": "Label", "components": [
          {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
            "anchoredPosition": [60, 60], "sizeDelta": [200, 120]}},
          {"type": "Text", "fields": {"fontSize": 20, "color": "#FFFFFFFF"}}]}]}]})"),
              "");
    tw.world.Step();
    auto* text = tw.Find("Canvas/Label")->GetComponent<engine::Text>();
    ASSERT_NE(text, nullptr);
    // The scene places the box from the bottom left, 60 to 180 up. In a window 240 high this is
    // also 60 to 180 from the top, so the numbers are the same both ways.
    constexpr int x0 = 60, y0 = 60, x1 = 260, y1 = 180;  // from the top-left
    const AlignCase cases[] = {
        {engine::TextAnchor::UpperLeft, "UpperLeft", "WIDE LINE\nI", 2},
        {engine::TextAnchor::MiddleCenter, "MiddleCenter", "WIDE LINE\nI", 2},
        {engine::TextAnchor::LowerRight, "LowerRight", "WIDE LINE\nI", 2},
        // Wrapped at the box's width: three lines, each placed on its own.
        {engine::TextAnchor::UpperCenter, "UpperCenter", "THE LONG LINE THAT WRAPS IN THE BOX", 3},
        {engine::TextAnchor::MiddleRight, "MiddleRight", "THE LONG LINE THAT WRAPS IN THE BOX", 3},
    };
    for (const AlignCase& c : cases) {
        SCOPED_TRACE(std::string(c.alignment) + " \"" + c.text + "\"");
        text->alignment = c.anchor;
        text->SetText(c.text);
        tw.world.Step();
        const longshot::window::Pixels p = Draw(tw.world);
        // Nothing spills out of the box.
        EXPECT_TRUE(InkLines(p, 0, 0, p.width, y0).empty());
        EXPECT_TRUE(InkLines(p, 0, y1, p.width, p.height).empty());
        EXPECT_TRUE(InkLines(p, 0, 0, x0, p.height).empty());
        EXPECT_TRUE(InkLines(p, x1, 0, p.width, p.height).empty());
        const std::vector<InkLine> lines = InkLines(p, x0, y0, x1, y1);
        // The checks below use the first and the last line, so a wrong count, above all none, has
        // to stop the test.
        ASSERT_EQ(static_cast<int>(lines.size()), c.lines);
        const std::string a = c.alignment;
        for (const InkLine& l : lines) {
            if (a.ends_with("Left")) {
                EXPECT_LE(l.left - x0, 4);
            }
            if (a.ends_with("Right")) {
                EXPECT_LE(x1 - 1 - l.right, 4);
            }
            if (a.ends_with("Center")) {
                EXPECT_NEAR((l.left + l.right) / 2.0, (x0 + x1) / 2.0, 2.5);
            }
        }
        // Lines of different widths: the short one is not where the wide one starts.
        if (!a.ends_with("Left")) {
            // Were the lines moved as one block, both would start at the same column.
            EXPECT_GT(lines.back().left - lines.front().left, 30);
        }
        // Empty rows above the first line and below the last: ink from row 66 to row 173 leaves 6
        // and 6.
        const int top = lines.front().top - y0, bottom = y1 - 1 - lines.back().bottom;
        if (a.starts_with("Upper")) {
            EXPECT_LE(top, 8);
        }
        if (a.starts_with("Lower")) {
            EXPECT_LE(bottom, 8);
        }
        if (a.starts_with("Middle")) {
            // The two gaps are compared with each other, to within 8 pixels; neither has a limit
            // of its own.
            EXPECT_NEAR(top, bottom, 8);
        }
    }
}

}  // namespace

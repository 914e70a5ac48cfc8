// A screen of buttons drawn where the UI model lays them out, and clicks that
// reach them through SDL events the way a person's do.
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "support/TestWorld.h"
#include "window/WindowFixture.h"

namespace {

class MenuProbe : public engine::Behaviour {
public:
    std::vector<int> clicks;
    void OnClickMenu(int which) { clicks.push_back(which); }
};

// Stands in for the main menu until its buttons are built: a full-screen
// background and three buttons anchored to different corners, one hidden
// panel with a button over the middle.
constexpr const char* kMenu = R"({
  "objects": [
    {"name": "Menu", "components": [{"type": "MenuProbe"}]},
    {"name": "Canvas", "components": [
       {"type": "Canvas", "fields": {"referenceResolution": [1280, 720]}}], "children": [
      {"name": "Background", "components": [
        {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
        {"type": "Image", "fields": {"color": "#203050FF"}}]},
      {"name": "Play", "components": [
        {"type": "RectTransform", "fields": {"anchoredPosition": [0, 60], "sizeDelta": [320, 90]}},
        {"type": "Image", "fields": {"color": "#D04030FF"}},
        {"type": "Button", "fields": {"onClick": [{"target": "Menu", "method": "OnClickMenu", "arg": 1}]}}],
       "children": [
        {"name": "Label", "components": [
          {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
          {"type": "Text", "fields": {"text": "PLAY", "fontSize": 40, "color": "#FFFFFFFF",
                                      "alignment": "MiddleCenter"}}]}]},
      {"name": "Shop", "components": [
        {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
          "anchoredPosition": [40, 40], "sizeDelta": [260, 80]}},
        {"type": "Image", "fields": {"color": "#30A050FF"}},
        {"type": "Button", "fields": {"onClick": [{"target": "Menu", "method": "OnClickMenu", "arg": 2}]}}]},
      {"name": "Settings", "components": [
        {"type": "RectTransform", "fields": {"anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1],
          "anchoredPosition": [-40, -40], "sizeDelta": [120, 120]}},
        {"type": "Image", "fields": {"color": "#E0C020FF"}},
        {"type": "Button", "fields": {"onClick": [{"target": "Menu", "method": "OnClickMenu", "arg": 3}]}}]},
      {"name": "Dialog", "active": false, "components": [
        {"type": "RectTransform", "fields": {"sizeDelta": [600, 400]}},
        {"type": "Image", "fields": {"color": "#FFFFFFFF"}}], "children": [
        {"name": "Close", "components": [
          {"type": "RectTransform", "fields": {"sizeDelta": [200, 60]}},
          {"type": "Image", "fields": {"color": "#000000FF"}},
          {"type": "Button", "fields": {"onClick": [{"target": "Menu", "method": "OnClickMenu", "arg": 4}]}}]}]}
    ]}
  ]
})";

struct Button {
    const char* path;
    engine::Color color;
    int arg;
};

const Button kButtons[] = {
    {"Canvas/Play", {0xD0 / 255.0f, 0x40 / 255.0f, 0x30 / 255.0f, 1}, 1},
    {"Canvas/Shop", {0x30 / 255.0f, 0xA0 / 255.0f, 0x50 / 255.0f, 1}, 2},
    {"Canvas/Settings", {0xE0 / 255.0f, 0xC0 / 255.0f, 0x20 / 255.0f, 1}, 3},
};
const engine::Color kBackground{0x20 / 255.0f, 0x30 / 255.0f, 0x50 / 255.0f, 1};

class MenuWindowTest : public test::WindowTest {
protected:
    void SetUp() override {
        tw.registry.Register<MenuProbe>("MenuProbe").Method("OnClickMenu", &MenuProbe::OnClickMenu);
        ASSERT_EQ(tw.LoadScene(kMenu), "");
        tw.world.Step();
        probe = tw.world.FindObjectOfType<MenuProbe>();
        OpenWindow();
    }

    // The button's rectangle in pixels from the top-left: x0, y0, x1, y1.
    glm::vec4 RectOf(const char* path) {
        const auto* rt = tw.Find(path)->GetComponent<engine::RectTransform>();
        const glm::vec2 screen(frontEnd->size());
        const engine::Rect r = rt->ScreenRect(screen);
        return {r.position.x, screen.y - r.max().y, r.max().x, screen.y - r.position.y};
    }

    test::TestWorld tw;
    MenuProbe* probe = nullptr;
};

TEST_F(MenuWindowTest, ButtonsAreDrawnInTheirRectanglesOverTheBackground) {
    const longshot::window::Pixels p = Draw(tw.world);
    ASSERT_EQ(p.width, 1280);
    ASSERT_EQ(p.height, 720);
    for (const Button& b : kButtons) {
        const glm::vec4 r = RectOf(b.path);
        int inside = 0, matching = 0;
        // A grid over the button, kept off its edges and its centre label.
        for (int i = 1; i < 8; ++i) {
            for (int j = 1; j < 8; ++j) {
                const int x = static_cast<int>(r.x + (r.z - r.x) * static_cast<float>(i) / 8.0f);
                const int y = static_cast<int>(r.y + (r.w - r.y) * static_cast<float>(j) / 8.0f);
                if (std::abs(y - static_cast<int>((r.y + r.w) / 2)) < 25) continue;
                ++inside;
                if (test::Near(p.At(x, y), b.color, 6)) ++matching;
            }
        }
        EXPECT_EQ(matching, inside) << b.path;
        // Just outside each edge: the background.
        const int cx = static_cast<int>((r.x + r.z) / 2), cy = static_cast<int>((r.y + r.w) / 2);
        const int outside[4][2] = {{static_cast<int>(r.x) - 4, cy},
                                   {static_cast<int>(r.z) + 4, cy},
                                   {cx, static_cast<int>(r.y) - 4},
                                   {cx, static_cast<int>(r.w) + 4}};
        for (const auto& o : outside) {
            if (o[0] < 0 || o[1] < 0 || o[0] >= p.width || o[1] >= p.height) continue;
            EXPECT_TRUE(test::Near(p.At(o[0], o[1]), kBackground, 6))
                << b.path << " at " << o[0] << "," << o[1] << " "
                << test::Describe(p.At(o[0], o[1]));
        }
    }
    // The label's white letters sit on the play button; the hidden dialog shows nowhere.
    const glm::vec4 play = RectOf("Canvas/Play");
    int white = 0;
    for (int y = static_cast<int>(play.y); y < static_cast<int>(play.w); ++y)
        for (int x = static_cast<int>(play.x); x < static_cast<int>(play.z); ++x)
            if (test::Near(p.At(x, y), engine::colors::white, 30)) ++white;
    EXPECT_GT(white, 150);
    EXPECT_TRUE(test::Near(p.At(640, 560), kBackground, 6)) << test::Describe(p.At(640, 560));
    EXPECT_TRUE(test::Near(p.At(400, 360), kBackground, 6)) << "the dialog is hidden";
}

TEST_F(MenuWindowTest, AClickAtAButtonsCentreRunsWhatTheButtonDoes) {
    for (const Button& b : kButtons) {
        const glm::vec4 r = RectOf(b.path);
        PushClick(static_cast<int>((r.x + r.z) / 2), static_cast<int>((r.y + r.w) / 2));
        Draw(tw.world);
        tw.world.Step();
    }
    EXPECT_EQ(probe->clicks, (std::vector<int>{1, 2, 3}));

    // Off every button, and on the hidden dialog's button: nothing.
    PushClick(640, 560);
    PushClick(640, 360 + 100);
    Draw(tw.world);
    EXPECT_EQ(probe->clicks.size(), 3u);

    // Shown, the dialog covers the play button and its own button takes the click.
    tw.Find("Canvas/Dialog")->SetActive(true);
    PushClick(640, 360);
    PushClick(640, 300 - 60);  // on the dialog, above its button: no control
    Draw(tw.world);
    EXPECT_EQ(probe->clicks, (std::vector<int>{1, 2, 3, 4}));
}

TEST_F(MenuWindowTest, APressThatEndsOffTheButtonIsNoClick) {
    const glm::vec4 r = RectOf("Canvas/Shop");
    SDL_Event down{};
    down.type = SDL_MOUSEBUTTONDOWN;
    down.button.button = SDL_BUTTON_LEFT;
    down.button.x = static_cast<int>((r.x + r.z) / 2);
    down.button.y = static_cast<int>((r.y + r.w) / 2);
    SDL_PushEvent(&down);
    Draw(tw.world);
    SDL_Event up = down;
    up.type = SDL_MOUSEBUTTONUP;
    up.button.x = 640;
    up.button.y = 560;
    SDL_PushEvent(&up);
    Draw(tw.world);
    EXPECT_TRUE(probe->clicks.empty());
}

TEST_F(MenuWindowTest, TheWindowKnowsWhenItLosesAndRegainsTheFocus) {
    EXPECT_TRUE(frontEnd->focused());
    for (Uint8 which : {static_cast<Uint8>(SDL_WINDOWEVENT_FOCUS_LOST),
                        static_cast<Uint8>(SDL_WINDOWEVENT_FOCUS_GAINED)}) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = which;
        e.window.windowID = SDL_GetWindowID(frontEnd->window().sdlWindow());
        SDL_PushEvent(&e);
        frontEnd->PumpEvents(tw.world);
        EXPECT_EQ(frontEnd->focused(), which == SDL_WINDOWEVENT_FOCUS_GAINED);
    }
}

TEST_F(MenuWindowTest, AButtonUnderThePointerLooksHoveredAndPressed) {
    const glm::vec4 r = RectOf("Canvas/Settings");
    const int x = static_cast<int>(r.x + 10), y = static_cast<int>(r.y + 10);
    const int normal = Draw(tw.world).At(x, y)[0];
    SDL_Event move{};
    move.type = SDL_MOUSEMOTION;
    move.motion.x = x;
    move.motion.y = y;
    SDL_PushEvent(&move);
    const int hover = Draw(tw.world).At(x, y)[0];
    SDL_Event down{};
    down.type = SDL_MOUSEBUTTONDOWN;
    down.button.button = SDL_BUTTON_LEFT;
    down.button.x = x;
    down.button.y = y;
    SDL_PushEvent(&down);
    const int pressed = Draw(tw.world).At(x, y)[0];
    EXPECT_LT(hover, normal - 10);
    EXPECT_LT(pressed, hover - 10);
}

}  // namespace

// Menus drawn where the UI model lays them out, and clicks that reach them
// through SDL events the way a person's do: the main menu as the game ships
// it, and a small screen of opaque buttons for what that menu does not have
// (buttons in the corners, a hidden dialog, hover and pressed looks).
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/RenderView.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/GameConstantsLocal.h"
#include "game/menus/MenuWorld.h"
#include "support/TestWorld.h"
#include "window/WindowFixture.h"

namespace {

// A UI object's rectangle in pixels from the top-left: x0, y0, x1, y1.
glm::vec4 PixelRect(engine::GameObject& go, glm::ivec2 size) {
    // ScreenRect measures y upwards from the bottom while pixels count down from the top, so the
    // rectangle's top edge becomes screen.y minus its maximum y. A rectangle from (40, 40) to
    // (300, 120) on a 1280 x 720 screen gives 40, 600, 300, 680. The object must have a
    // RectTransform; the pointer is not checked.
    const auto* rt = go.GetComponent<engine::RectTransform>();
    const glm::vec2 screen(size);
    const engine::Rect r = rt->ScreenRect(screen);
    return {r.position.x, screen.y - r.max().y, r.max().x, screen.y - r.position.y};
}

// Halves are cut off, not rounded, which is close enough for aiming a click: 40, 600, 300, 680
// gives (170, 640).
glm::ivec2 Centre(const glm::vec4& r) {
    return {static_cast<int>((r.x + r.z) / 2), static_cast<int>((r.y + r.w) / 2)};
}

// --- The main menu as the game ships it ------------------------------------

const char* const kShippedButtons[] = {
    "Canvas/Buttons/PlayButton",      "Canvas/Buttons/SettingButton", "Canvas/Buttons/RateButton",
    "Canvas/Buttons/MoreGamesButton", "Canvas/Buttons/ExitButton",    "Canvas/PrivacyPolicyButton",
};

// Loads the shipped main menu into a test world and opens a window on it. Clicks travel the full
// way: a pixel from the layout, an SDL event, a Draw that delivers it, then steps in which the
// game acts.
class MainMenuWindowTest : public test::WindowTest {
protected:
    void SetUp() override {
        // The build list has to be set first, since the scene is asked for by its index in it. A
        // fatal failure in here keeps the test's body from running on a menu that did not load.
        tw.world.scenes().SetBuildList(menus_test::GameBuildList());
        ASSERT_TRUE(tw.world.scenes().LoadSceneNow(menus_test::kMainMenu))
            << tw.world.scenes().lastContentError();
        tw.world.Step();
        OpenWindow();
    }

    // Hidden objects are found as well, which the settings panel and the switched-off buttons
    // depend on. A missing one throws, because gtest's ASSERT macros cannot be used in a function
    // that returns a value; gtest reports the exception as a failure of that test.
    engine::GameObject& At(const std::string& path) {
        engine::GameObject* go = tw.Find(path);
        if (!go) throw std::runtime_error("no object " + path);
        return *go;
    }
    // Uses the open window's size, so it may be called only after OpenWindow and has to be asked
    // again if the window is replaced.
    glm::vec4 RectOf(const std::string& path) { return PixelRect(At(path), frontEnd->size()); }
    int ActiveScene() { return tw.world.scenes().activeScene().buildIndex; }
    // activeInHierarchy also takes the parents into account, so a panel under a hidden parent
    // counts as not shown.
    bool SettingsShown() { return At("Canvas/SettingPanel").activeInHierarchy(); }

    // A click at the control's centre, then the frames the game needs to act on it.
    void ClickAt(const std::string& path) {
        const glm::ivec2 c = Centre(RectOf(path));
        PushClick(c.x, c.y);
        // Draw takes the click off SDL's queue and gives it to the UI; without it the steps below
        // would run with no click at all.
        Draw(tw.world);
        for (int i = 0; i < 3; ++i) tw.world.Step();
    }

    test::TestWorld tw;
};

// Channel-wise a over b with a's alpha, as the screen blends a UI rectangle.
bool BlendedOver(const uint8_t* drawn, const engine::Color& a, const uint8_t* under,
                 int tolerance) {
    // Only red, green and blue are compared. A channel of 0.5 at alpha 0.8 over a pixel of 100
    // wants 0.5 x 255 x 0.8 + 100 x 0.2 = 122; the tolerance takes up the rounding to whole bytes.
    for (int i = 0; i < 3; ++i) {
        const float want = a[i] * 255.0f * a.a + static_cast<float>(under[i]) * (1.0f - a.a);
        if (std::abs(static_cast<float>(drawn[i]) - want) > static_cast<float>(tolerance))
            return false;
    }
    return true;
}

TEST_F(MainMenuWindowTest, EachButtonIsDrawnInItsRectangleWithItsLabelCentredOverTheBackground) {
    for (const char* path : kShippedButtons) ASSERT_TRUE(At(path).activeInHierarchy()) << path;
    // The menu as shown; without the buttons' labels; without the buttons
    // (the backdrop, the shade and the title). No frame passes between them.
    const longshot::window::Pixels shown = Draw(tw.world);
    // Taking one layer away at a time leaves pictures that differ in that layer only: the first
    // two give the letters, the last two the buttons' own colour. A step in between could move the
    // backdrop and spoil the comparison.
    for (const char* path : kShippedButtons) At(std::string(path) + "/Label").SetActive(false);
    const longshot::window::Pixels unlabelled = Draw(tw.world);
    for (const char* path : kShippedButtons) At(path).SetActive(false);
    const longshot::window::Pixels background = Draw(tw.world);
    // The pixel counts further down are worked out for this size, so another one ends the test
    // here.
    ASSERT_EQ(shown.width, 1280);
    ASSERT_EQ(shown.height, 720);

    std::vector<glm::ivec4> rects;
    for (const char* path : kShippedButtons) {
        SCOPED_TRACE(path);
        // The buttons are switched off by now, but their layout and colour can still be read.
        const glm::vec4 r = RectOf(path);
        // Rounded to the nearest pixel edge. The right and bottom values lie one past the last
        // pixel, so the loops below stop before them.
        const glm::ivec4 px(std::lround(r.x), std::lround(r.y), std::lround(r.z), std::lround(r.w));
        rects.push_back(px);
        // Without a least size, a rectangle collapsed to nothing would pass the check below, with
        // no pixel looked at and none wrong.
        ASSERT_GT(px.z - px.x, 100);
        ASSERT_GT(px.w - px.y, 30);
        // Every pixel of the rectangle: the button's colour over what lies under it.
        const engine::Color color = At(path).GetComponent<engine::Image>()->color;
        int wrong = 0;
        // The picture without labels is used here because the letters would count as wrong pixels.
        for (int y = px.y; y < px.w; ++y)
            for (int x = px.x; x < px.z; ++x)
                wrong += !BlendedOver(unlabelled.At(x, y), color, background.At(x, y), 3);
        EXPECT_EQ(wrong, 0);
        // The label's letters: inside the rectangle and centred on it.
        const test::Ink ink = test::InkBetween(shown, unlabelled, px.x, px.y, px.z, px.w);
        // The ink is what differs between the pictures with and without labels. The least count
        // comes first, since the centre of a few stray pixels would say nothing.
        EXPECT_GT(ink.pixels, 150);
        EXPECT_NEAR(ink.CentreX(), (px.x + px.z) / 2.0, 3.0);
        EXPECT_NEAR(ink.CentreY(), (px.y + px.w) / 2.0, 5.0);
    }
    // Everywhere else the background, untouched.
    int outside = 0, changed = 0;
    for (int y = 0; y < shown.height; ++y)
        for (int x = 0; x < shown.width; ++x) {
            // A border of one pixel around each button is left out, where an edge may fall between
            // pixels. As the right value is already one past the button, a rectangle from 40 to
            // 300 skips x from 39 to 300.
            bool near = false;
            for (const glm::ivec4& r : rects)
                near = near || (x >= r.x - 1 && x <= r.z && y >= r.y - 1 && y <= r.w);
            if (near) continue;
            ++outside;
            // The picture with labels is compared here, so a letter spilling out of its button is
            // caught as well.
            changed += !test::NearPixel(shown.At(x, y), background.At(x, y), 2);
        }
    // Shows that the check had something to look at: more than 460800 pixels must lie away from
    // the buttons.
    EXPECT_GT(outside, 1280 * 720 / 2);
    EXPECT_EQ(changed, 0);
}

// One row of the table of clicks: the button, and all that must have happened afterwards. A null
// `opened` demands that no address was opened, and settingsShown counts only while the main menu
// is still the scene.
struct MenuClick {
    const char* button;
    int scene;           // the scene shown after the click
    bool settingsShown;  // the settings panel
    const char* opened;  // the address handed to the browser, or none
    bool quits;
};

// gtest finds this by the argument's type and prints the button's path for a failing row in place
// of the struct's raw bytes. It has to stay in the same namespace as MenuClick.
void PrintTo(const MenuClick& c, std::ostream* os) {
    *os << c.button;
}

// The plain fixture serves the ordinary tests; adding WithParamInterface lets the same set-up run
// once for each row and makes GetParam available.
class MainMenuClickTest : public MainMenuWindowTest,
                          public testing::WithParamInterface<MenuClick> {};

TEST_P(MainMenuClickTest, AClickAtTheButtonsCentreDoesWhatTheButtonDoes) {
    const MenuClick& c = GetParam();
    Draw(tw.world);
    ClickAt(c.button);
    Draw(tw.world);
    EXPECT_EQ(ActiveScene(), c.scene);
    // Asked only on the main menu: SettingsShown goes through At, which throws when the scene has
    // no such panel.
    if (c.scene == menus_test::kMainMenu) {
        EXPECT_EQ(SettingsShown(), c.settingsShown);
    }
    // Comparing whole lists means that a second address, or one opened by a button that should
    // open none, fails too.
    const std::vector<std::string> opened =
        c.opened ? std::vector<std::string>{c.opened} : std::vector<std::string>{};
    EXPECT_EQ(tw.world.application.openedAddresses(), opened);
    EXPECT_EQ(tw.world.application.quitRequested(), c.quits);
}

// Each row gets a fixture of its own, with a fresh world and window, so no click sees what an
// earlier one did.
INSTANTIATE_TEST_SUITE_P(
    ShippedMenu, MainMenuClickTest,
    testing::Values(
        MenuClick{"Canvas/Buttons/PlayButton", menus_test::kModeSelection, false, nullptr, false},
        MenuClick{"Canvas/Buttons/SettingButton", menus_test::kMainMenu, true, nullptr, false},
        MenuClick{"Canvas/Buttons/RateButton", menus_test::kMainMenu, false,
                  "market://details?id=org.example.longshot", false},
        MenuClick{"Canvas/Buttons/MoreGamesButton", menus_test::kMainMenu, false,
                  "https://play.example.org/store/apps/developer?id=Longshot+Games", false},
        MenuClick{"Canvas/Buttons/ExitButton", menus_test::kMainMenu, false, nullptr, true},
        MenuClick{"Canvas/PrivacyPolicyButton", menus_test::kMainMenu, false,
                  "https://longshot.example.org/privacy-policy.html", false}));

TEST_F(MainMenuWindowTest, TheSnipersRifleIsInHisRightHand) {
    Draw(tw.world);
    const engine::GameObject& sniper = At("Backdrop/Sniper");
    // Both pointers lead into the view's list of items, so no Draw may come between finding them
    // and their last use.
    const engine::DrawItem* body = nullptr;
    const engine::DrawItem* rifle = nullptr;
    for (const engine::DrawItem& item : frontEnd->view().items) {
        // The sniper is known by his object's id, the rifle by its model. Should several items
        // match, the last one is kept.
        if (item.id == sniper.instanceId()) body = &item;
        if (item.model == "gun11") rifle = &item;
    }
    ASSERT_NE(body, nullptr);
    ASSERT_NE(rifle, nullptr);
    EXPECT_TRUE(body->animated && body->pose.aim && body->pose.crouch);
    EXPECT_EQ(rifle->holder, sniper.instanceId()) << "held by the sniper";
    EXPECT_EQ(rifle->bone, "HandRight");
    // Placed in his rest pose where the right fist closes.
    const glm::vec3 grip = glm::vec3(glm::inverse(body->world) * rifle->world[3]);
    // The fourth column of the rifle's matrix is its position in the world; the inverse of the
    // body's matrix brings it into the sniper's own space. The expected point therefore holds
    // wherever he stands and whichever way he faces.
    EXPECT_LT(glm::distance(grip, glm::vec3(0.26f, 0.82f, 0.02f)), 0.02f);
}

TEST_F(MainMenuWindowTest, WithAWindowThatHoldsTheCursorTheFirstClickOnPlayStillOpensTheModes) {
    // Replaces the window opened in SetUp with one that may hold the cursor, which is what the
    // last argument allows.
    OpenWindow(1280, 720, true);
    Draw(tw.world);
    // A step between two draws gives the game the chance to ask for the cursor and the window the
    // chance to follow, so the check below is not simply too early.
    tw.world.Step();
    Draw(tw.world);
    EXPECT_FALSE(frontEnd->controls().aiming()) << "a menu never holds the cursor";
    ClickAt("Canvas/Buttons/PlayButton");
    Draw(tw.world);
    EXPECT_EQ(ActiveScene(), menus_test::kModeSelection);
    EXPECT_FALSE(frontEnd->controls().aiming());
}

TEST_F(MainMenuWindowTest, TheSettingsPanelIsDrawnAndCoversTheMenuUntilBack) {
    // The layout can be read while the panel is still hidden, which gives the test point before
    // anything is clicked.
    const glm::vec4 box = RectOf("Canvas/SettingPanel/Box");
    // 12 pixels in from the left edge and 12 up from the bottom one: the fourth value of the
    // rectangle is its bottom, so going up means subtracting.
    const glm::ivec2 corner(static_cast<int>(box.x) + 12, static_cast<int>(box.w) - 12);
    const engine::Color boxColor =
        At("Canvas/SettingPanel/Box").GetComponent<engine::Image>()->color;
    const longshot::window::Pixels before = Draw(tw.world);
    // The point must not have the box's colour beforehand, or finding it there later would prove
    // nothing.
    EXPECT_FALSE(test::Near(before.At(corner.x, corner.y), boxColor, 8));

    ClickAt("Canvas/Buttons/SettingButton");
    ASSERT_TRUE(SettingsShown());
    const longshot::window::Pixels panel = Draw(tw.world);
    EXPECT_TRUE(test::Near(panel.At(corner.x, corner.y), boxColor, 8))
        << test::Describe(panel.At(corner.x, corner.y));

    // The panel's shade lies over the play button: a click there plays nothing.
    ClickAt("Canvas/Buttons/PlayButton");
    EXPECT_EQ(ActiveScene(), menus_test::kMainMenu);
    EXPECT_TRUE(SettingsShown());

    ClickAt("Canvas/SettingPanel/Box/BackButton");
    EXPECT_FALSE(SettingsShown());
    // The same click that did nothing under the panel now opens the modes, so it was the panel
    // that stopped it and not a wrong position.
    ClickAt("Canvas/Buttons/PlayButton");
    EXPECT_EQ(ActiveScene(), menus_test::kModeSelection);
}

// --- A small screen of opaque buttons --------------------------------------

class MenuProbe : public engine::Behaviour {
public:
    // Keeps the arguments in the order they arrive, so a test can tell a wrong button, a wrong
    // order and a click counted twice from one another.
    std::vector<int> clicks;
    void OnClickMenu(int which) { clicks.push_back(which); }
};

// A full-screen background and three opaque buttons anchored to different
// corners, one hidden panel with a button over the middle.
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

// What a test expects of one button in kMenu. The colours are opaque, so a pixel of the button
// shows its colour directly, with no blending to work out.
struct Button {
    const char* path;
    engine::Color color;
    int arg;
};

// The paths, colours and arguments repeat those in kMenu and must be changed together with them.
// The order matters too: the buttons are clicked in this order and the arguments expected as 1, 2,
// 3.
const Button kButtons[] = {
    {"Canvas/Play", {0xD0 / 255.0f, 0x40 / 255.0f, 0x30 / 255.0f, 1}, 1},
    {"Canvas/Shop", {0x30 / 255.0f, 0xA0 / 255.0f, 0x50 / 255.0f, 1}, 2},
    {"Canvas/Settings", {0xE0 / 255.0f, 0xC0 / 255.0f, 0x20 / 255.0f, 1}, 3},
};
const engine::Color kBackground{0x20 / 255.0f, 0x30 / 255.0f, 0x50 / 255.0f, 1};

class MenuWindowTest : public test::WindowTest {
protected:
    void SetUp() override {
        // The scene names the component and its method as strings, so both have to be registered
        // before the scene is loaded.
        tw.registry.Register<MenuProbe>("MenuProbe").Method("OnClickMenu", &MenuProbe::OnClickMenu);
        // LoadScene returns the error's text; an empty string means the scene was accepted.
        ASSERT_EQ(tw.LoadScene(kMenu), "");
        tw.world.Step();
        // The world owns the probe; this pointer is good only while the scene stays loaded.
        probe = tw.world.FindObjectOfType<MenuProbe>();
        OpenWindow();
    }

    // The button's rectangle in pixels from the top-left: x0, y0, x1, y1.
    glm::vec4 RectOf(const char* path) {
        // Turned from bottom-up to top-down as in PixelRect. Settings hangs 40 pixels in from the
        // top right corner, so on a 1280 x 720 window its rectangle is 1120, 40, 1240, 160.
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
                // Skips the rows the label may cross. Shop runs from y 600 to 680 with its centre
                // at 640: the rows are 10 pixels apart, those from 620 to 660 are left out, and
                // 610 and 670 remain, 14 points in all.
                if (std::abs(y - static_cast<int>((r.y + r.w) / 2)) < 25) continue;
                ++inside;
                if (test::Near(p.At(x, y), b.color, 6)) ++matching;
            }
        }
        EXPECT_EQ(matching, inside) << b.path;
        // Just outside each edge: the background.
        const int cx = static_cast<int>((r.x + r.z) / 2), cy = static_cast<int>((r.y + r.w) / 2);
        // Four pixels beyond the middle of each side; for Shop these are x 36 and 304, y 596 and
        // 684. A button drawn too large or out of place would colour one of them.
        const int outside[4][2] = {{static_cast<int>(r.x) - 4, cy},
                                   {static_cast<int>(r.z) + 4, cy},
                                   {cx, static_cast<int>(r.y) - 4},
                                   {cx, static_cast<int>(r.w) + 4}};
        for (const auto& o : outside) {
            // A button close to the window's edge may have such a point outside the picture, where
            // there is no pixel to read.
            if (o[0] < 0 || o[1] < 0 || o[0] >= p.width || o[1] >= p.height) continue;
            EXPECT_TRUE(test::Near(p.At(o[0], o[1]), kBackground, 6))
                << b.path << " at " << o[0] << "," << o[1] << " "
                << test::Describe(p.At(o[0], o[1]));
        }
    }
    // The label's white letters sit on the play button; the hidden dialog shows nowhere.
    const glm::vec4 play = RectOf("Canvas/Play");
    // The wide tolerance also counts pixels at the letters' edges that are nearly white; the exact
    // number does not matter, only that there is clearly text.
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
        // Each click is delivered and acted on before the next is pushed, which keeps the recorded
        // order that of the buttons.
        Draw(tw.world);
        tw.world.Step();
    }
    EXPECT_EQ(probe->clicks, (std::vector<int>{1, 2, 3}));

    // Off every button, and on the hidden dialog's button: nothing.
    PushClick(640, 560);
    PushClick(640, 360 + 100);
    // One Draw delivers both clicks, and no step is needed for the probe to hear of one.
    Draw(tw.world);
    EXPECT_EQ(probe->clicks.size(), 3u);

    // Shown, the dialog covers the play button and its own button takes the click.
    tw.Find("Canvas/Dialog")->SetActive(true);
    PushClick(640, 360);
    PushClick(640, 300 - 60);  // on the dialog, above its button: no control
    Draw(tw.world);
    // Only the 4 is new: the second click hit the dialog beside its button and must not fall
    // through to anything beneath it.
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
    // The press is delivered in a frame of its own, so the button is already pressed when the
    // release arrives elsewhere.
    Draw(tw.world);
    // Copying the press keeps the same mouse button; only the type and the place change, as when a
    // person drags off the control before letting go.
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
        // A window event names the window it is about, so the real window's id is filled in.
        e.window.windowID = SDL_GetWindowID(frontEnd->window().sdlWindow());
        SDL_PushEvent(&e);
        // Pumping alone must change the focus; neither a drawn frame nor a step is needed.
        frontEnd->PumpEvents(tw.world);
        EXPECT_EQ(frontEnd->focused(), which == SDL_WINDOWEVENT_FOCUS_GAINED);
    }
}

TEST_F(MenuWindowTest, AButtonUnderThePointerLooksHoveredAndPressed) {
    const glm::vec4 r = RectOf("Canvas/Settings");
    // Ten pixels inside the top left corner; this button has no label, so the point shows its
    // plain colour.
    const int x = static_cast<int>(r.x + 10), y = static_cast<int>(r.y + 10);
    // Red alone is enough to see the button darken. It starts near 0xE0, which is 224, so hovered
    // it must fall below about 214, and pressed at least ten further.
    const int normal = Draw(tw.world).At(x, y)[0];
    SDL_Event move{};
    move.type = SDL_MOUSEMOTION;
    move.motion.x = x;
    move.motion.y = y;
    SDL_PushEvent(&move);
    // The same Draw delivers the motion and paints the result, so the new look has to show in that
    // very frame.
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

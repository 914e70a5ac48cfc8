/*
 * Clicks buttons by path in small scenes loaded from JSON and checks that a handler runs only when
 * the button can be reached, and that a refusal gives its reason. The table test builds a fresh
 * world for each row, lets the row change that world, clicks once, then compares the returned
 * result, the calls recorded by a probe component and the captured log. Two further tests use a
 * smaller scene, one for a listener added from code and one for the trace line of a click.
 */
#include <cctype>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UiInput.h"
#include "support/TestWorld.h"

namespace {

using engine::ClickResult;

// Stands in for a menu behaviour whose handlers the scene binds by name.
class MenuProbe : public engine::Behaviour {
public:
    // A case compares both records, so it proves which handler ran as well as how often: a click
    // on Play must leave args empty, and a click on Level3 must leave plainClicks at 0.
    int plainClicks = 0;
    std::vector<int> args;
    void OnClickThing() { ++plainClicks; }
    // Keeps the argument itself and not a count. The OnClickLevel buttons in the scene carry
    // different numbers, 3 to 8, so the stored value tells whose binding ran.
    void OnClickLevel(int level) { args.push_back(level); }
};

// Each branch under the canvas sets up a different ground for letting a click through or refusing
// it. Inner stands between Fading and its button so that the group's setting has to reach past a
// direct parent, and Island sits in the same group to opt out of it. Three buttons are named Go,
// so only the full path tells them apart.
constexpr const char* kMenuScene = R"({
  "objects": [
    {"name": "Menu", "components": [{"type": "MenuProbe"}]},
    {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Main", "components": [{"type": "RectTransform"}], "children": [
        {"name": "Play", "components": [
          {"type": "Button", "fields": {"onClick": [{"target": "Menu", "method": "OnClickThing"}]}}]},
        {"name": "Level3", "components": [
          {"type": "Button", "fields": {"onClick": [{"target": "Menu", "method": "OnClickLevel", "arg": 3}]}}]},
        {"name": "Locked", "components": [
          {"type": "Button", "fields": {"interactable": false,
             "onClick": [{"target": "Menu", "method": "OnClickLevel", "arg": 4}]}}]},
        {"name": "Title", "components": [{"type": "Text", "fields": {"text": "Main menu"}}]}
      ]},
      {"name": "PausePanel", "active": false, "children": [
        {"name": "Resume", "components": [
          {"type": "Button", "fields": {"onClick": [{"target": "Menu", "method": "OnClickLevel", "arg": 5}]}}]}
      ]},
      {"name": "Fading", "components": [{"type": "CanvasGroup", "fields": {"alpha": 0.5, "interactable": false}}],
       "children": [{"name": "Inner", "children": [
        {"name": "Go", "components": [
          {"type": "Button", "fields": {"onClick": [{"target": "Menu", "method": "OnClickLevel", "arg": 6}]}}]}
       ]},
       {"name": "Island", "components": [{"type": "CanvasGroup", "fields": {"ignoreParentGroups": true}}],
        "children": [
         {"name": "Go", "components": [
           {"type": "Button", "fields": {"onClick": [{"target": "Menu", "method": "OnClickLevel", "arg": 8}]}}]}
        ]}
      ]},
      {"name": "Overlay", "components": [{"type": "CanvasGroup", "fields": {"blocksRaycasts": false}}],
       "children": [
        {"name": "Go", "components": [
          {"type": "Button", "fields": {"onClick": [{"target": "Menu", "method": "OnClickLevel", "arg": 7}]}}]}
       ]}
    ]}
  ]
})";

// One row of the table. The counts are totals after a single click, so a row that expects a
// refusal has 0 and an empty list.
struct ClickCase {
    const char* what;
    const char* path;
    std::function<void(test::TestWorld&)> before;  // may be empty
    ClickResult expected;
    int plainClicks;
    std::vector<int> args;
    const char* logPart;  // part of the refusal line; empty when clicked
};

// GoogleTest finds this function through the argument's namespace and uses it to show a parameter
// in its messages; without it a row would be printed as raw bytes.
void PrintTo(const ClickCase& c, std::ostream* os) {
    *os << c.what;
}

class ClickTest : public ::testing::TestWithParam<ClickCase> {};

TEST_P(ClickTest, ReachesOnlyWhatAScreenWouldLetYouPress) {
    const ClickCase& c = GetParam();
    test::TestWorld t;
    // The scene names the component type and both handlers as strings, so they are registered
    // before it is loaded.
    t.registry.Register<MenuProbe>("MenuProbe")
        .Method("OnClickThing", &MenuProbe::OnClickThing)
        .Method("OnClickLevel", &MenuProbe::OnClickLevel);
    // An empty string means the scene loaded. Any other text ends the row here, because the
    // lookups further down need the scene's objects.
    ASSERT_EQ(t.LoadScene(kMenuScene), "");
    t.world.Step();
    if (c.before) c.before(t);
    // Cleared after `before` has run, so that lines written while loading, stepping or changing
    // the scene do not count towards the one line a refusal must write.
    t.world.log.ClearCaptured();

    EXPECT_EQ(engine::ui::Click(t.world, c.path), c.expected);

    auto* menu = t.Find("Menu")->GetComponent<MenuProbe>();
    EXPECT_EQ(menu->plainClicks, c.plainClicks);
    EXPECT_EQ(menu->args, c.args);
    // A click that lands must log nothing, and a refusal must log exactly one line. The size is
    // asserted, not just expected, since the next line reads element 0.
    if (c.expected == ClickResult::Clicked) {
        EXPECT_TRUE(t.world.log.Lines().empty());
    } else {
        ASSERT_EQ(t.world.log.Lines().size(), 1u);
        const std::string& line = t.world.log.Lines()[0].text;
        // The quotes are part of the search, so a longer path that merely begins or ends with this
        // one does not match.
        EXPECT_NE(line.find(std::string("\"") + c.path + "\""), std::string::npos) << line;
        EXPECT_NE(line.find(c.logPart), std::string::npos) << line;
    }
}

// Dereferences the object and the component without a check: the path must exist and its object
// must carry a T.
template <class T>
T& Get(test::TestWorld& t, const char* path) {
    return *t.Find(path)->GetComponent<T>();
}

// Some rows come in pairs that click the same path with and without a change. Resume is Hidden as
// loaded; once PausePanel is made active, the same click is Clicked and args holds 5.
INSTANTIATE_TEST_SUITE_P(
    Table, ClickTest,
    ::testing::Values(
        ClickCase{"plain handler", "Canvas/Main/Play", {}, ClickResult::Clicked, 1, {}, ""},
        ClickCase{"handler with its int argument",
                  "Canvas/Main/Level3",
                  {},
                  ClickResult::Clicked,
                  0,
                  {3},
                  ""},
        ClickCase{"inside a hidden panel",
                  "Canvas/PausePanel/Resume",
                  {},
                  ClickResult::Hidden,
                  0,
                  {},
                  "is hidden"},
        ClickCase{"panel shown again",
                  "Canvas/PausePanel/Resume",
                  [](test::TestWorld& t) { t.Find("Canvas/PausePanel")->SetActive(true); },
                  ClickResult::Clicked,
                  0,
                  {5},
                  ""},
        ClickCase{"button switched off",
                  "Canvas/Main/Play",
                  [](test::TestWorld& t) {
                      // Disables the component while its object stays active. The result is
                      // Hidden, as for an inactive panel, and only the log text separates the two:
                      // "switched off" here, "is hidden" there.
                      Get<engine::Button>(t, "Canvas/Main/Play").SetEnabled(false);
                  },
                  ClickResult::Hidden,
                  0,
                  {},
                  "switched off"},
        ClickCase{"canvas switched off",
                  "Canvas/Main/Play",
                  [](test::TestWorld& t) { Get<engine::Canvas>(t, "Canvas").SetEnabled(false); },
                  ClickResult::Hidden,
                  0,
                  {},
                  "canvas"},
        ClickCase{"interactable false",
                  "Canvas/Main/Locked",
                  {},
                  ClickResult::NotInteractable,
                  0,
                  {},
                  "not interactable"},
        ClickCase{"two levels under a non-interactable group",
                  "Canvas/Fading/Inner/Go",
                  {},
                  ClickResult::NotInteractable,
                  0,
                  {},
                  "\"Canvas/Fading\""},
        ClickCase{"group that ignores its parents",
                  "Canvas/Fading/Island/Go",
                  {},
                  ClickResult::Clicked,
                  0,
                  {8},
                  ""},
        ClickCase{"group switched off has no effect",
                  "Canvas/Fading/Inner/Go",
                  [](test::TestWorld& t) {
                      // The same path is refused in an earlier row. With the group component
                      // disabled, its interactable value no longer counts and the handler receives
                      // 6.
                      Get<engine::CanvasGroup>(t, "Canvas/Fading").SetEnabled(false);
                  },
                  ClickResult::Clicked,
                  0,
                  {6},
                  ""},
        ClickCase{"group that lets taps through",
                  "Canvas/Overlay/Go",
                  {},
                  ClickResult::NotInteractable,
                  0,
                  {},
                  "lets taps through"},
        ClickCase{"object without a button",
                  "Canvas/Main/Title",
                  {},
                  ClickResult::NoButton,
                  0,
                  {},
                  "no button"},
        ClickCase{
            "missing path", "Canvas/Main/Nope", {}, ClickResult::NotFound, 0, {}, "no object"}),
    [](const auto& info) {
        // GoogleTest takes only letters, digits and underscores in these names, so "plain handler"
        // becomes "plain_handler". Two rows must not end up with the same name after the
        // replacement.
        std::string name = info.param.what;
        for (char& ch : name)
            if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

TEST(ButtonTest, ACodeListenerRunsOnlyForAClickThatReachesTheButton) {
    test::TestWorld t;
    ASSERT_EQ(t.LoadScene(R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}],
        "children": [{"name": "B", "components": [{"type": "Button"}]}]}]})"),
              "");
    auto& button = Get<engine::Button>(t, "Canvas/B");
    int calls = 0;
    button.onClick.AddListener([&] { ++calls; });

    EXPECT_EQ(engine::ui::Click(t.world, "Canvas/B"), ClickResult::Clicked);
    button.interactable = false;
    EXPECT_FALSE(button.IsInteractable());
    EXPECT_EQ(engine::ui::Click(t.world, "Canvas/B"), ClickResult::NotInteractable);
    // Restored before the canvas is hidden, so the third click has only one reason left to be
    // refused.
    button.interactable = true;
    t.Find("Canvas")->SetActive(false);
    EXPECT_EQ(engine::ui::Click(t.world, "Canvas/B"), ClickResult::Hidden);
    // Three clicks were made and one got through, so a count of 1 shows that neither refusal ran
    // the listener.
    EXPECT_EQ(calls, 1);
}

TEST(ButtonTest, TracesTheClickWhenTracing) {
    test::TestWorld t;
    ASSERT_EQ(t.LoadScene(R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}],
        "children": [{"name": "B", "components": [{"type": "Button"}]}]}]})"),
              "");
    std::vector<std::string> lines;
    // The line arrives as a string_view, so its text is copied into a string that stays valid
    // after the callback returns.
    t.world.trace = [&](std::string_view line) { lines.emplace_back(line); };
    EXPECT_EQ(engine::ui::Click(t.world, "Canvas/B"), ClickResult::Clicked);
    EXPECT_EQ(lines, std::vector<std::string>{"ui: click Canvas/B"});
}

}  // namespace

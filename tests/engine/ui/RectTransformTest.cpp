/*
 * Checks how UI rectangles resolve to screen pixels. The parameterized test loads the same JSON
 * layout into a fresh world for each table row, looks an object up by path and compares its
 * ScreenRect on the given screen with the expected pixels. A separate test asks a Canvas for its
 * ScaleFactor directly, with no layout loaded, to pin how width and height are weighed. The table
 * depends on that factor, since its rectangles are worked out in canvas units through the parents
 * and then scaled.
 */
#include <string>

#include <gtest/gtest.h>

#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "support/TestWorld.h"

namespace {

// A canvas authored at 800 x 600 holding a panel inset 10 units on every
// side, with a button and a corner badge in it.
constexpr const char* kLayout = R"({"objects": [
  {"name": "Canvas", "components": [
     {"type": "Canvas", "fields": {"referenceResolution": [800, 600]}},
     {"type": "RectTransform", "fields": {"sizeDelta": [1, 1]}}],
   "children": [
    {"name": "Panel", "components": [{"type": "RectTransform", "fields": {
       "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [-20, -20]}}],
     "children": [
      {"name": "Group", "children": [
        {"name": "Button", "components": [{"type": "RectTransform", "fields": {
           "sizeDelta": [160, 30], "anchoredPosition": [0, -100]}}]}]},
      {"name": "Badge", "components": [{"type": "RectTransform", "fields": {
         "anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1],
         "anchoredPosition": [-5, -5], "sizeDelta": [50, 20]}}]}
     ]}
  ]}
]})";

struct LayoutCase {
    const char* path;
    glm::vec2 screen;
    glm::vec2 position;  // expected, pixels from the bottom-left
    // Also pixels, after scaling: the panel's 780 x 580 units become 1560 x 1160 at scale 2.
    glm::vec2 size;
};

// googletest finds this overload by argument-dependent lookup and uses it to print the row when a
// case fails.
void PrintTo(const LayoutCase& c, std::ostream* os) {
    *os << c.path << " on " << c.screen.x << "x" << c.screen.y;
}

class RectTransformTest : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(RectTransformTest, PlacesThroughParentsAndCanvasScale) {
    const LayoutCase& c = GetParam();
    test::TestWorld t;
    ASSERT_EQ(t.LoadScene(kLayout), "");
    const auto* rt = t.Find(c.path)->GetComponent<engine::RectTransform>();
    engine::Rect r = rt->ScreenRect(c.screen);
    EXPECT_NEAR(r.position.x, c.position.x, 1e-3f);
    EXPECT_NEAR(r.position.y, c.position.y, 1e-3f);
    EXPECT_NEAR(r.size.x, c.size.x, 1e-3f);
    EXPECT_NEAR(r.size.y, c.size.y, 1e-3f);
}

// The button's centre is the canvas centre (400, 300) moved by -100 to (400, 200); less half of
// 160 x 30 that is (320, 185), doubled to (640, 370). The badge starts from the panel's top right
// corner (790, 590), moves to (785, 585), and its top right pivot takes off the full 50 x 20,
// giving (735, 565).
INSTANTIATE_TEST_SUITE_P(Table, RectTransformTest,
                         ::testing::Values(
                             // The canvas itself spans the screen whatever its own values.
                             LayoutCase{"Canvas", {1600, 1200}, {0, 0}, {1600, 1200}},
                             // Same aspect, twice the size: everything doubles.
                             LayoutCase{"Canvas/Panel", {800, 600}, {10, 10}, {780, 580}},
                             LayoutCase{"Canvas/Panel", {1600, 1200}, {20, 20}, {1560, 1160}},
                             // An object without a RectTransform passes the panel through.
                             LayoutCase{
                                 "Canvas/Panel/Group/Button", {1600, 1200}, {640, 370}, {320, 60}},
                             LayoutCase{"Canvas/Panel/Badge", {800, 600}, {735, 565}, {50, 20}},
                             // Twice as wide, same height: scale is the geometric mean, sqrt(2),
                             // and the canvas is 1600/sqrt(2) x 600/sqrt(2) units.
                             LayoutCase{"Canvas/Panel",
                                        {1600, 600},
                                        {10 * 1.41421356f, 10 * 1.41421356f},
                                        {1600 - 20 * 1.41421356f, 600 - 20 * 1.41421356f}}),
                         [](const auto& info) {
                             std::string name = info.param.path;
                             for (char& ch : name)
                                 if (ch == '/') ch = '_';
                             // The size keeps names unique, which googletest requires, as the
                             // panel appears on three screens. Slashes were replaced because test
                             // names may hold only letters, digits and underscores.
                             return name + "_" +
                                    std::to_string(static_cast<int>(info.param.screen.x)) + "x" +
                                    std::to_string(static_cast<int>(info.param.screen.y));
                         });

// The screen is 1600 / 800 = 2 times the reference width and 600 / 600 = 1 times its height. A
// match of 0 takes the width ratio, 1 the height ratio, and 0.5 their geometric mean, sqrt(2 * 1).
TEST(CanvasTest, MatchChoosesWidthOrHeight) {
    test::TestWorld t;
    auto& canvas = t.world.CreateGameObject("Canvas").AddComponent<engine::Canvas>();
    canvas.referenceResolution = {800, 600};
    canvas.matchWidthOrHeight = 0.0f;
    EXPECT_FLOAT_EQ(canvas.ScaleFactor({1600, 600}), 2.0f);
    canvas.matchWidthOrHeight = 1.0f;
    EXPECT_FLOAT_EQ(canvas.ScaleFactor({1600, 600}), 1.0f);
    canvas.matchWidthOrHeight = 0.5f;
    EXPECT_FLOAT_EQ(canvas.ScaleFactor({1600, 600}), std::sqrt(2.0f));
}

}  // namespace

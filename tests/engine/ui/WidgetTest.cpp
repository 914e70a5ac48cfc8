/*
 * Exercises the UI widgets through scene content and direct calls: value clamping and rounding,
 * change notifications, trace lines, group alpha and the loader's error for a bad enum name. The
 * fixture places each test's JSON under a Canvas, next to a Settings object whose probe records
 * the values that sliders and scrollbars send out. Tests therefore load first, then fetch a
 * component by path, change it and compare both its own value and what the probe or the trace
 * collected. The probe's list and the trace grow through a test, so expectations are cumulative
 * unless the test clears them.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiInput.h"
#include "support/TestWorld.h"

namespace {

using engine::ClickResult;

class VolumeProbe : public engine::Behaviour {
public:
    std::vector<float> values;
    // Appends without filtering, so a repeated or missing notification shows up as a wrong list.
    void OnSliderVolumeChange(float v) { values.push_back(v); }
};

class WidgetTest : public ::testing::Test {
protected:
    WidgetTest() {
        // Has to run before Load, because the scene names this component type, and the
        // onValueChanged entries name its method, as strings.
        t.registry.Register<VolumeProbe>("VolumeProbe")
            .Method("OnSliderVolumeChange", &VolumeProbe::OnSliderVolumeChange);
        t.world.trace = [this](std::string_view line) { trace.emplace_back(line); };
    }
    // The children text is pasted between the brackets of a JSON array, so pass one object or
    // several separated by commas, without outer brackets. Loaded objects then have paths starting
    // with "Canvas/".
    std::string Load(const std::string& children) {
        return t.LoadScene(R"({"objects": [
            {"name": "Settings", "components": [{"type": "VolumeProbe"}]},
            {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [)" +
                           children + "]}]}");
    }
    // Dereferences both lookups without a check, so the path must exist and carry a T; call it
    // only after the load has been asserted.
    template <class T>
    T& Get(const char* path) {
        return *t.Find(path)->GetComponent<T>();
    }
    // Returns the probe's own list by reference, so each call sees the notifications received so
    // far.
    std::vector<float>& Changes() { return Get<VolumeProbe>("Settings").values; }

    test::TestWorld t;
    std::vector<std::string> trace;
};

TEST_F(WidgetTest, SliderClampsRoundsAndNotifiesOncePerChange) {
    ASSERT_EQ(Load(R"({"name": "Volume", "components": [{"type": "Slider", "fields": {
        "minValue": 0, "maxValue": 10, "value": 50,
        "onValueChanged": [{"target": "Settings", "method": "OnSliderVolumeChange"}]}}]})"),
              "");
    auto& slider = Get<engine::Slider>("Canvas/Volume");
    EXPECT_FLOAT_EQ(slider.value(), 10.0f) << "content outside the range is clamped";
    EXPECT_TRUE(Changes().empty()) << "loading notifies nobody";

    struct Move {
        bool wholeNumbers;
        float to;
        float expected;
        bool notifies;
    };
    // The rows run in order on one slider, each starting from the value the last one left. Moving
    // to 11 notifies nobody because the slider already stands at 10 and 11 clamps to 10; likewise
    // 3.2 rounds to the 3 already held. Six of the nine moves notify: 4.25, 10, 0, 2, 3 and 10.
    const Move moves[] = {
        {false, 4.25f, 4.25f, true},  {false, 4.25f, 4.25f, false}, {false, 12.0f, 10.0f, true},
        {false, 11.0f, 10.0f, false}, {false, -3.0f, 0.0f, true},   {true, 2.4f, 2.0f, true},
        {true, 2.6f, 3.0f, true},     {true, 3.2f, 3.0f, false},    {true, 9.5f, 10.0f, true},
    };
    std::vector<float> expectedChanges;
    for (const Move& m : moves) {
        // Set before the move, since rounding is applied to the value being set: 2.6 becomes 3
        // only with the flag on.
        slider.wholeNumbers = m.wholeNumbers;
        slider.SetValue(m.to);
        EXPECT_FLOAT_EQ(slider.value(), m.expected) << "to " << m.to;
        if (m.notifies) expectedChanges.push_back(m.expected);
        EXPECT_EQ(Changes(), expectedChanges) << "to " << m.to;
    }

    // Skips the listeners but still changes the value and writes a trace line. With a range of 0
    // to 10, 7 normalizes to 0.7.
    slider.SetValueWithoutNotify(7.0f);
    EXPECT_FLOAT_EQ(slider.value(), 7.0f);
    EXPECT_EQ(Changes(), expectedChanges);
    EXPECT_FLOAT_EQ(slider.normalizedValue(), 0.7f);
    EXPECT_EQ(trace.back(), "ui: slider Canvas/Volume = 7");
}

// SetSlider reports its outcome as a ClickResult. Only the Clicked case may change a value or
// notify: an inactive parent gives Hidden, an object without a slider NoButton, and a path that
// leads nowhere NotFound.
TEST_F(WidgetTest, SetSliderByPathActsLikeADrag) {
    ASSERT_EQ(Load(R"({"name": "Volume", "components": [{"type": "Slider", "fields": {
        "value": 1, "onValueChanged": [{"target": "Settings", "method": "OnSliderVolumeChange"}]}}]},
        {"name": "Hidden", "active": false, "children": [
          {"name": "Zoom", "components": [{"type": "Slider"}]}]},
        {"name": "Label", "components": [{"type": "Text"}]})"),
              "");
    EXPECT_EQ(engine::ui::SetSlider(t.world, "Canvas/Volume", 0.25f), ClickResult::Clicked);
    EXPECT_EQ(Changes(), std::vector<float>{0.25f});
    EXPECT_EQ(engine::ui::SetSlider(t.world, "Canvas/Hidden/Zoom", 0.5f), ClickResult::Hidden);
    EXPECT_FLOAT_EQ(Get<engine::Slider>("Canvas/Hidden/Zoom").value(), 0.0f);
    EXPECT_EQ(engine::ui::SetSlider(t.world, "Canvas/Label", 0.5f), ClickResult::NoButton);
    EXPECT_EQ(engine::ui::SetSlider(t.world, "Canvas/Gone", 0.5f), ClickResult::NotFound);
    // The slider stays visible but refuses the move, so the probe must still hold just the 0.25
    // from the first call.
    Get<engine::Slider>("Canvas/Volume").interactable = false;
    EXPECT_EQ(engine::ui::SetSlider(t.world, "Canvas/Volume", 0.75f), ClickResult::NotInteractable);
    EXPECT_EQ(Changes(), std::vector<float>{0.25f});
}

TEST_F(WidgetTest, ScrollbarClampsToUnitRangeAndSnapsToSteps) {
    ASSERT_EQ(Load(R"({"name": "Guns", "components": [{"type": "Scrollbar", "fields": {
        "onValueChanged": [{"target": "Settings", "method": "OnSliderVolumeChange"}]}}]})"),
              "");
    auto& bar = Get<engine::Scrollbar>("Canvas/Guns");
    bar.SetValue(1.5f);
    // 1.5 was already clamped to 1, so this is no change and sends nothing.
    bar.SetValue(1.0f);
    EXPECT_FLOAT_EQ(bar.value(), 1.0f);
    bar.numberOfSteps = 5;  // 0, .25, .5, .75, 1
    // Five steps lie 1/4 apart: 0.6 * 4 = 2.4 rounds to 2, giving 0.5. The later 0.55 gives 2.2,
    // the same step, so it adds no notification.
    bar.SetValue(0.6f);
    EXPECT_FLOAT_EQ(bar.value(), 0.5f);
    bar.SetValue(0.55f);
    EXPECT_EQ(Changes(), (std::vector<float>{1.0f, 0.5f}));
}

TEST_F(WidgetTest, TextTracesEachChangeOnceAndEscapesIt) {
    ASSERT_EQ(Load(R"({"name": "Title", "components": [{"type": "Text", "fields": {
        "text": "Mission", "fontSize": 32, "alignment": "MiddleCenter", "color": "#FF000080"}}]})"),
              "");
    auto& text = Get<engine::Text>("Canvas/Title");
    EXPECT_EQ(text.text(), "Mission");
    EXPECT_EQ(text.fontSize, 32);
    EXPECT_EQ(text.alignment, engine::TextAnchor::MiddleCenter);
    // The last two hex digits of the colour are alpha: 80 in hex is 128, out of 255.
    EXPECT_FLOAT_EQ(text.color.a, 128.0f / 255.0f);
    trace.clear();  // the load's own scene line

    // Three equal texts, one of them passed as a std::string, may leave one trace line; the
    // comparison is by content. The double space must survive unchanged.
    text.SetText("Mission  3");
    text.SetText("Mission  3");
    text.SetText(std::string("Mission  3"));
    EXPECT_EQ(trace, std::vector<std::string>{"ui: text Canvas/Title = \"Mission  3\""});
    text.SetText("Objective\n\"Free\" them");
    ASSERT_EQ(trace.size(), 2u);
    // Only the trace is escaped, which keeps a text with a line break on one trace line; text()
    // still returns the raw characters.
    EXPECT_EQ(trace[1], R"(ui: text Canvas/Title = "Objective\n\"Free\" them")");
    EXPECT_EQ(text.text(), "Objective\n\"Free\" them");
}

// The limit holds on both ways in: 3 from content becomes 1, and -0.5 through the setter becomes
// 0.
TEST_F(WidgetTest, ImageFillAmountStaysInUnitRange) {
    ASSERT_EQ(Load(R"({"name": "Bar", "components": [{"type": "Image", "fields": {
        "type": "Filled", "fillMethod": "Horizontal", "fillAmount": 3, "sprite": "bar"}}]})"),
              "");
    auto& bar = Get<engine::Image>("Canvas/Bar");
    EXPECT_EQ(bar.type, engine::ImageType::Filled);
    EXPECT_EQ(bar.fillMethod, engine::FillMethod::Horizontal);
    EXPECT_EQ(bar.sprite, "bar");
    EXPECT_FLOAT_EQ(bar.fillAmount(), 1.0f);
    bar.SetFillAmount(-0.5f);
    EXPECT_FLOAT_EQ(bar.fillAmount(), 0.0f);
    bar.SetFillAmount(0.4f);
    EXPECT_FLOAT_EQ(bar.fillAmount(), 0.4f);
}

TEST_F(WidgetTest, CanvasGroupAlphaMultipliesDownToItsElements) {
    ASSERT_EQ(
        Load(R"({"name": "Panel", "components": [{"type": "CanvasGroup", "fields": {"alpha": 0.5}}],
        "children": [{"name": "Box", "components": [{"type": "CanvasGroup", "fields": {"alpha": 0.5}}],
          "children": [{"name": "Icon", "components": [{"type": "Image"}]}]}]})"),
        "");
    // Two nested groups at 0.5 give 0.5 * 0.5 = 0.25. Once Box ignores its parents, the walk up
    // from Icon ends there and Panel's 0.5 no longer counts.
    EXPECT_FLOAT_EQ(engine::CanvasGroup::On(*t.Find("Canvas/Panel/Box/Icon")).alpha, 0.25f);
    Get<engine::CanvasGroup>("Canvas/Panel/Box").ignoreParentGroups = true;
    EXPECT_FLOAT_EQ(engine::CanvasGroup::On(*t.Find("Canvas/Panel/Box/Icon")).alpha, 0.5f);
}

// A misspelled enum name must fail the load with the object's path, the field and the rejected
// value, rather than fall back to a default.
TEST_F(WidgetTest, EnumFieldsRefuseUnknownNames) {
    std::string error = Load(
        R"({"name": "Title", "components": [{"type": "Text", "fields": {"alignment": "Centre"}}]})");
    EXPECT_NE(error.find("Canvas/Title: alignment: unknown value \"Centre\""), std::string::npos)
        << error;
}

}  // namespace

/*
 * Tells the type registry which UI components content may name and which of their fields it may
 * set. Each Register call ties a name to a class, and the calls chained to it tie field names to
 * members. Text, Slider and Scrollbar make this function a friend so that it can bind their
 * private values.
 */
#include "engine/ui/UiTypes.h"

#include "engine/content/Registry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace engine {

void RegisterUiTypes(TypeRegistry& registry) {
    // The quoted names are the ones content spells, so changing one breaks content that uses it,
    // while the C++ member behind it can be renamed freely.
    registry.Register<Canvas>("Canvas")
        .Field("referenceResolution", &Canvas::referenceResolution)
        .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
        .Field("sortingOrder", &Canvas::sortingOrder);
    registry.Register<RectTransform>("RectTransform")
        .Field("anchorMin", &RectTransform::anchorMin)
        .Field("anchorMax", &RectTransform::anchorMax)
        .Field("pivot", &RectTransform::pivot)
        .Field("anchoredPosition", &RectTransform::anchoredPosition)
        .Field("sizeDelta", &RectTransform::sizeDelta);
    registry.Register<CanvasGroup>("CanvasGroup")
        .Field("alpha", &CanvasGroup::alpha)
        .Field("interactable", &CanvasGroup::interactable)
        .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
        .Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
    // Binding text_ itself bypasses SetText, so loading a text emits no trace line.
    registry.Register<Text>("Text")
        .Field("text", &Text::text_)
        .Field("color", &Text::color)
        .Field("fontSize", &Text::fontSize)
        .Field("alignment", &Text::alignment);
    registry.Register<Image>("Image")
        .Field("color", &Image::color)
        .Field("sprite", &Image::sprite)
        .Field("type", &Image::type)
        .Field("fillMethod", &Image::fillMethod)
        .Field("fillOrigin", &Image::fillOrigin)
        .Field("fillClockwise", &Image::fillClockwise)
        .Field("preserveAspect", &Image::preserveAspect)
        .Custom("fillAmount", [](Image& image, const Json& j, LoadContext& ctx, std::string& err) {
            // Goes through SetFillAmount so that content is clamped as code is: 1.5 ends up as 1.
            // A failed read returns before the image is touched.
            float amount = 1.0f;
            if (!FieldCodec<float>::Read(j, amount, ctx, err)) return false;
            image.SetFillAmount(amount);
            return true;
        });
    // The interactable switch is inherited from Selectable, which is not registered here, so each
    // control lists it for itself.
    registry.Register<Button>("Button")
        .Field("interactable", &Button::interactable)
        .Field("onClick", &Button::onClick);
    // The value goes straight into value_, with no clamping, trace or handlers; Slider::Awake
    // brings it into range, so it needs minValue, maxValue and wholeNumbers loaded by then.
    registry.Register<Slider>("Slider")
        .Field("interactable", &Slider::interactable)
        .Field("minValue", &Slider::minValue)
        .Field("maxValue", &Slider::maxValue)
        .Field("wholeNumbers", &Slider::wholeNumbers)
        .Field("value", &Slider::value_)
        .Field("onValueChanged", &Slider::onValueChanged);
    // Here too the value is stored raw; Scrollbar::Awake snaps it using numberOfSteps and clamps
    // size.
    registry.Register<Scrollbar>("Scrollbar")
        .Field("interactable", &Scrollbar::interactable)
        .Field("value", &Scrollbar::value_)
        .Field("size", &Scrollbar::size)
        .Field("numberOfSteps", &Scrollbar::numberOfSteps)
        .Field("onValueChanged", &Scrollbar::onValueChanged);
}

}  // namespace engine

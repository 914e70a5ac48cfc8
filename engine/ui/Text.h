#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "engine/core/Behaviour.h"
#include "engine/core/Color.h"

namespace engine {

class TypeRegistry;
void RegisterUiTypes(TypeRegistry& registry);
template <class E>
struct EnumNames;

// Where text sits in its rectangle.
enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

template <>
struct EnumNames<TextAnchor> {
    static constexpr std::pair<TextAnchor, const char*> names[] = {
        {TextAnchor::UpperLeft, "UpperLeft"},       {TextAnchor::UpperCenter, "UpperCenter"},
        {TextAnchor::UpperRight, "UpperRight"},     {TextAnchor::MiddleLeft, "MiddleLeft"},
        {TextAnchor::MiddleCenter, "MiddleCenter"}, {TextAnchor::MiddleRight, "MiddleRight"},
        {TextAnchor::LowerLeft, "LowerLeft"},       {TextAnchor::LowerCenter, "LowerCenter"},
        {TextAnchor::LowerRight, "LowerRight"},
    };
};

// A line or block of text in a UI rectangle.
class Text : public Behaviour {
public:
    Color color{0.196f, 0.196f, 0.196f, 1.0f};
    int fontSize = 14;  // canvas units
    TextAnchor alignment = TextAnchor::UpperLeft;

    const std::string& text() const { return text_; }
    // Writing the same text again costs a comparison and nothing else; a
    // change is traced as `ui: text <path> = "<text>"`.
    void SetText(std::string_view text);

private:
    friend void RegisterUiTypes(TypeRegistry& registry);
    std::string text_;
};

}  // namespace engine

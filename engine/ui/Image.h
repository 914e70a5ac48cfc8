#pragma once

#include <string>
#include <utility>

#include "engine/core/Behaviour.h"
#include "engine/core/Color.h"

namespace engine {

template <class E>
struct EnumNames;

enum class ImageType { Simple, Sliced, Tiled, Filled };
// How a Filled image shows its fill amount.
enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

template <>
struct EnumNames<ImageType> {
    static constexpr std::pair<ImageType, const char*> names[] = {
        {ImageType::Simple, "Simple"},
        {ImageType::Sliced, "Sliced"},
        {ImageType::Tiled, "Tiled"},
        {ImageType::Filled, "Filled"},
    };
};
template <>
struct EnumNames<FillMethod> {
    static constexpr std::pair<FillMethod, const char*> names[] = {
        {FillMethod::Horizontal, "Horizontal"}, {FillMethod::Vertical, "Vertical"},
        {FillMethod::Radial90, "Radial90"},     {FillMethod::Radial180, "Radial180"},
        {FillMethod::Radial360, "Radial360"},
    };
};

// A coloured rectangle, optionally showing a sprite; switched off it is not
// drawn. A Filled image draws only `fillAmount` of itself (health bars,
// meters).
class Image : public Behaviour {
public:
    Color color = colors::white;
    std::string sprite;  // sprite name; empty draws a plain rectangle
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    int fillOrigin = 0;  // which edge or corner the fill starts from
    bool fillClockwise = true;
    bool preserveAspect = false;

    float fillAmount() const { return fillAmount_; }
    // Clamped to 0-1.
    void SetFillAmount(float amount);

private:
    float fillAmount_ = 1.0f;
};

}  // namespace engine

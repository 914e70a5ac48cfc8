#include "engine/ui/Canvas.h"

#include <cmath>

#include <glm/common.hpp>

#include "engine/core/GameObject.h"

namespace engine {

float Canvas::ScaleFactor(glm::vec2 screenSize) const {
    if (referenceResolution.x <= 0.0f || referenceResolution.y <= 0.0f || screenSize.x <= 0.0f ||
        screenSize.y <= 0.0f)
        return 1.0f;
    // Blend in log space so a screen twice as wide and half as high keeps
    // scale 1 at match 0.5, as a linear blend would not.
    float logWidth = std::log2(screenSize.x / referenceResolution.x);
    float logHeight = std::log2(screenSize.y / referenceResolution.y);
    float match = glm::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    return std::exp2(glm::mix(logWidth, logHeight, match));
}

Canvas* Canvas::RootOf(const GameObject& go) {
    Canvas* root = nullptr;
    for (const Transform* t = &go.transform(); t; t = t->parent())
        if (Canvas* c = t->gameObject().GetComponent<Canvas>()) root = c;
    return root;
}

}  // namespace engine

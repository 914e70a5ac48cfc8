#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"

// Offsets the first-person camera and weapon animation reads: positions in
// world units, angles in degrees. Data only.
class CamAndWeapAnims : public engine::Component {
public:
    glm::vec3 camPosAnim{0.0f};
    glm::vec3 camAngleAnim{0.0f};
    glm::vec3 weapPosAnim{0.0f};
    glm::vec3 weapAngleAnim{0.0f};
};

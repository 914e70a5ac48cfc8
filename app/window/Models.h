#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <glm/mat4x4.hpp>

#include "app/window/Skeleton.h"
#include "engine/core/Color.h"
#include "engine/render/RenderView.h"

namespace longshot::window {

// One piece of a model: a built-in shape placed in model space (metres,
// y up, facing +z), moved by its joint.
struct ModelPart {
    engine::RenderShape shape = engine::RenderShape::Box;
    glm::mat4 local{1.0f};
    engine::Color color = engine::colors::white;
    Joint joint = Joint::Fixed;
    bool tinted = false;  // takes the renderer's colour instead of its own
    std::string_view texture;
    // The looks (bit n: look n) this part belongs to; a character draws the
    // parts of one look, chosen per body, so a squad is not all one man.
    uint8_t looks = 0xFF;
};

struct Model {
    std::string name;
    std::vector<ModelPart> parts;
    bool character = false;  // posed from the animator
    bool armed = false;      // holds a rifle in both hands (arms reach for it)
    int looks = 1;           // how many looks its parts are split into
};

// The models built in code at start: characters, helicopter, trees, rocks,
// covers, buildings, the jail, a vehicle and the twelve catalogue guns
// ("gun00" to "gun11").
class ModelLibrary {
public:
    ModelLibrary();
    const Model* Find(std::string_view name) const;
    const std::vector<Model>& models() const { return models_; }
    const Animations& animations() const { return animations_; }

    // Each joint's matrix (rest model space to posed model space) for a pose
    // at `time` seconds of game time.
    void PoseJoints(const Model& model, const engine::PoseState& pose, const PoseClock& clock,
                    float time, JointMatrices& out) const;

private:
    std::vector<Model> models_;
    Animations animations_;
};

}  // namespace longshot::window

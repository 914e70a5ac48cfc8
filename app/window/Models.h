#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include <glm/mat4x4.hpp>

#include "engine/core/Color.h"
#include "engine/render/RenderView.h"

namespace longshot::window {

// The parts of a body that move on their own. Characters bend at the root
// (hips), torso, head, arms and legs; helicopters spin their rotors.
enum class Joint {
    Fixed,
    Root,
    Torso,
    Head,
    ArmLeft,
    ArmRight,
    LegLeft,
    LegRight,
    Rotor,
    TailRotor
};
inline constexpr int kJointCount = 10;

// One piece of a model: a built-in shape placed in model space (metres,
// y up, facing +z), moved by its joint.
struct ModelPart {
    engine::RenderShape shape = engine::RenderShape::Box;
    glm::mat4 local{1.0f};
    engine::Color color = engine::colors::white;
    Joint joint = Joint::Fixed;
    bool tinted = false;  // takes the renderer's colour instead of its own
    std::string_view texture;
};

struct Model {
    std::string name;
    std::vector<ModelPart> parts;
    bool character = false;  // posed from the animator
};

// What a character's animation has run through so far; the renderer keeps
// one per object and moves it on with game time.
struct PoseClock {
    float stride = 0.0f;     // radians of the walk cycle
    float deathFall = 0.0f;  // 0 standing to 1 on the ground
    float hitFlinch = 0.0f;  // 1 just hit, falling to 0
    void Advance(const engine::PoseState& pose, float dt);
};

// The models built in code at start: characters, helicopter, trees, rocks,
// covers, buildings, the jail, a vehicle and the twelve catalogue guns
// ("gun00" to "gun11").
class ModelLibrary {
public:
    ModelLibrary();
    const Model* Find(std::string_view name) const;
    const std::vector<Model>& models() const { return models_; }

    // Each joint's matrix (model space to model space) for a pose at
    // `time` seconds of game time.
    static void PoseJoints(const Model& model, const engine::PoseState& pose,
                           const PoseClock& clock, float time,
                           std::array<glm::mat4, kJointCount>& out);

private:
    std::vector<Model> models_;
};

}  // namespace longshot::window

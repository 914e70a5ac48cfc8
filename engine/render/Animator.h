#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace engine {

class TypeRegistry;
void RegisterRenderTypes(TypeRegistry& registry);
template <class C>
class FieldTable;
template <class E>
struct EnumNames;

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

template <>
struct EnumNames<AnimatorParameterType> {
    static constexpr std::pair<AnimatorParameterType, const char*> names[] = {
        {AnimatorParameterType::Float, "Float"},
        {AnimatorParameterType::Int, "Int"},
        {AnimatorParameterType::Bool, "Bool"},
        {AnimatorParameterType::Trigger, "Trigger"},
    };
};

// A named animation parameter. Content declares a controller's parameters
// with their starting values: {"name": "Walk", "type": "Bool", "boolValue": true}.
struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Float;
    float floatValue = 0.0f;
    int intValue = 0;
    bool boolValue = false;  // also a trigger's state

    static const FieldTable<AnimatorParameter>& Fields();
};

enum class AvatarIKGoal { LeftFoot, RightFoot, LeftHand, RightHand };

// The state game code gives an animation controller: its name, the
// parameters it reads, its speed and the state last asked for. There is no
// state machine here; the window's drawing (and tests) read this state.
// Setting a parameter that does not exist yet adds it; setting an existing
// one costs a name comparison per parameter and never allocates.
class Animator : public Behaviour {
public:
    std::string controller;  // name of the animation controller
    float speed = 1.0f;      // playback speed multiplier

    void SetBool(std::string_view name, bool value);
    void SetFloat(std::string_view name, float value);
    void SetInteger(std::string_view name, int value);
    // A trigger stays set until ConsumeTrigger or ResetTrigger.
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    // True if the trigger was set; it is cleared either way.
    bool ConsumeTrigger(std::string_view name);

    // Missing parameters read as false / 0. GetBool also reads a trigger.
    bool GetBool(std::string_view name) const;
    float GetFloat(std::string_view name) const;
    int GetInteger(std::string_view name) const;
    bool HasParameter(std::string_view name) const { return Find(name) != nullptr; }
    const std::vector<AnimatorParameter>& parameters() const { return parameters_; }

    // Records the state asked for.
    void Play(std::string_view stateName);
    const std::string& currentState() const { return currentState_; }

    // Inverse-kinematics goals for hands and feet, weights 0-1.
    void SetIKPosition(AvatarIKGoal goal, const glm::vec3& position);
    void SetIKRotation(AvatarIKGoal goal, const glm::quat& rotation);
    void SetIKPositionWeight(AvatarIKGoal goal, float weight);
    void SetIKRotationWeight(AvatarIKGoal goal, float weight);
    glm::vec3 GetIKPosition(AvatarIKGoal goal) const { return ik_[Index(goal)].position; }
    glm::quat GetIKRotation(AvatarIKGoal goal) const { return ik_[Index(goal)].rotation; }
    float GetIKPositionWeight(AvatarIKGoal goal) const { return ik_[Index(goal)].positionWeight; }
    float GetIKRotationWeight(AvatarIKGoal goal) const { return ik_[Index(goal)].rotationWeight; }

    // A behaviour that sets IK goals each frame the animator runs; called
    // with the layer index (0) while `owner` is active and enabled, dropped
    // once it is destroyed.
    void AddIKPass(Behaviour& owner, std::function<void(int layerIndex)> pass);

    void Update() override;

private:
    friend void RegisterRenderTypes(TypeRegistry& registry);
    struct IKGoal {
        glm::vec3 position{0.0f};
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        float positionWeight = 0.0f;
        float rotationWeight = 0.0f;
    };
    struct IKPass {
        Ref<Behaviour> owner;
        std::function<void(int)> pass;
    };
    static size_t Index(AvatarIKGoal goal) { return static_cast<size_t>(goal); }
    AnimatorParameter* Find(std::string_view name);
    const AnimatorParameter* Find(std::string_view name) const;
    // The parameter to write, added if missing; null (with a log line) if it
    // has another type.
    AnimatorParameter* Writable(std::string_view name, AnimatorParameterType type);

    std::vector<AnimatorParameter> parameters_;
    std::string currentState_;
    std::array<IKGoal, 4> ik_{};
    std::vector<IKPass> ikPasses_;
    std::vector<IKPass> addedIK_;
    bool runningIK_ = false;
};

}  // namespace engine

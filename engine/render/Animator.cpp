/*
 * Holds an animator's named parameters, last requested state and inverse-kinematics goals for
 * other code to read; nothing here blends or plays an animation. Setters go through Writable,
 * which finds a parameter by name and checks its type or adds it, while getters use Find alone and
 * so never add one. Update runs the registered IK passes, which set goals through the SetIK
 * methods. Passes added during that walk wait in a second list that is merged in at its end.
 */
#include "engine/render/Animator.h"

#include <algorithm>

#include "engine/content/Registry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

const char* TypeName(AnimatorParameterType type) {
    switch (type) {
        case AnimatorParameterType::Float:
            return "Float";
        case AnimatorParameterType::Int:
            return "Int";
        case AnimatorParameterType::Bool:
            return "Bool";
        case AnimatorParameterType::Trigger:
            return "Trigger";
    }
    return "?";
}

}  // namespace

const FieldTable<AnimatorParameter>& AnimatorParameter::Fields() {
    // Built once on first use and never changed: a constant, not state.
    static const FieldTable<AnimatorParameter> table = [] {
        // All three values are listed whatever the type, but the getters look only at the one
        // matching `type`: an Int given just a floatValue of 2 reads as 0 from both GetFloat and
        // GetInteger.
        FieldTable<AnimatorParameter> t;
        t.Required("name", &AnimatorParameter::name)
            .Field("type", &AnimatorParameter::type)
            .Field("floatValue", &AnimatorParameter::floatValue)
            .Field("intValue", &AnimatorParameter::intValue)
            .Field("boolValue", &AnimatorParameter::boolValue);
        return t;
    }();
    return table;
}

AnimatorParameter* Animator::Find(std::string_view name) {
    for (AnimatorParameter& p : parameters_)
        if (p.name == name) return &p;
    return nullptr;
}

const AnimatorParameter* Animator::Find(std::string_view name) const {
    for (const AnimatorParameter& p : parameters_)
        if (p.name == name) return &p;
    return nullptr;
}

// A name keeps the type it first had: SetFloat on an existing Bool logs an error, gets null and
// changes nothing. The returned pointer aims into parameters_, so use it before another parameter
// is added, since growth can move the elements.
AnimatorParameter* Animator::Writable(std::string_view name, AnimatorParameterType type) {
    if (AnimatorParameter* p = Find(name)) {
        if (p->type == type) return p;
        log().Error("Animator on \"" + gameObject().Path() + "\": parameter \"" +
                    std::string(name) + "\" is a " + TypeName(p->type) + ", not a " +
                    TypeName(type) + "; use the matching setter.");
        return nullptr;
    }
    AnimatorParameter& p = parameters_.emplace_back();
    p.name.assign(name);
    p.type = type;
    return &p;
}

void Animator::SetBool(std::string_view name, bool value) {
    if (AnimatorParameter* p = Writable(name, AnimatorParameterType::Bool)) p->boolValue = value;
}

void Animator::SetFloat(std::string_view name, float value) {
    if (AnimatorParameter* p = Writable(name, AnimatorParameterType::Float)) p->floatValue = value;
}

void Animator::SetInteger(std::string_view name, int value) {
    if (AnimatorParameter* p = Writable(name, AnimatorParameterType::Int)) p->intValue = value;
}

// Triggering an unknown name creates it already set. There is no count: set twice before being
// consumed, it still answers true once.
void Animator::SetTrigger(std::string_view name) {
    if (AnimatorParameter* p = Writable(name, AnimatorParameterType::Trigger)) p->boolValue = true;
}

void Animator::ResetTrigger(std::string_view name) {
    if (AnimatorParameter* p = Writable(name, AnimatorParameterType::Trigger)) p->boolValue = false;
}

// Uses Find rather than Writable, so polling a missing name, or one of another type, returns false
// without adding a parameter or logging.
bool Animator::ConsumeTrigger(std::string_view name) {
    AnimatorParameter* p = Find(name);
    if (!p || p->type != AnimatorParameterType::Trigger) return false;
    bool was = p->boolValue;
    p->boolValue = false;
    return was;
}

bool Animator::GetBool(std::string_view name) const {
    const AnimatorParameter* p = Find(name);
    return p &&
           (p->type == AnimatorParameterType::Bool || p->type == AnimatorParameterType::Trigger) &&
           p->boolValue;
}

float Animator::GetFloat(std::string_view name) const {
    const AnimatorParameter* p = Find(name);
    return p && p->type == AnimatorParameterType::Float ? p->floatValue : 0.0f;
}

int Animator::GetInteger(std::string_view name) const {
    const AnimatorParameter* p = Find(name);
    return p && p->type == AnimatorParameterType::Int ? p->intValue : 0;
}

void Animator::Play(std::string_view stateName) {
    currentState_.assign(stateName);
}

void Animator::SetIKPosition(AvatarIKGoal goal, const glm::vec3& position) {
    ik_[Index(goal)].position = position;
}

void Animator::SetIKRotation(AvatarIKGoal goal, const glm::quat& rotation) {
    ik_[Index(goal)].rotation = rotation;
}

// Weights outside the range are clamped, not refused: 1.5 is stored as 1 and -0.2 as 0.
void Animator::SetIKPositionWeight(AvatarIKGoal goal, float weight) {
    ik_[Index(goal)].positionWeight = std::clamp(weight, 0.0f, 1.0f);
}

void Animator::SetIKRotationWeight(AvatarIKGoal goal, float weight) {
    ik_[Index(goal)].rotationWeight = std::clamp(weight, 0.0f, 1.0f);
}

void Animator::AddIKPass(Behaviour& owner, std::function<void(int layerIndex)> pass) {
    // Added during a pass: joins after this frame's passes, so the list
    // being walked never grows under the call running from it.
    (runningIK_ ? addedIK_ : ikPasses_).push_back({&owner, std::move(pass)});
}

void Animator::Update() {
    if (ikPasses_.empty()) return;
    bool gone = false;
    runningIK_ = true;
    for (IKPass& p : ikPasses_) {
        Behaviour* owner = p.owner.get();
        if (!owner) {
            // Destroyed owners are only noted here; erasing inside the loop would invalidate its
            // iterator.
            gone = true;
            continue;
        }
        // A disabled owner's pass is skipped but kept, so it resumes once the owner is active
        // again.
        if (owner->isActiveAndEnabled()) p.pass(0);
    }
    runningIK_ = false;
    if (gone) std::erase_if(ikPasses_, [](const IKPass& p) { return !p.owner; });
    if (!addedIK_.empty()) {
        for (IKPass& p : addedIK_) ikPasses_.push_back(std::move(p));
        addedIK_.clear();
    }
}

}  // namespace engine

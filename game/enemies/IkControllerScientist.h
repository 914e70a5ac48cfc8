#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace engine {
class Animator;
}

// Puts a scientist's hands where the scene wants them, in each
// inverse-kinematics pass of its animator.
class IkControllerScientist : public engine::Behaviour {
public:
    engine::Ref<engine::Transform> leftHandSetting;  // either may be absent
    engine::Ref<engine::Transform> RightHandSetting;
    engine::Ref<engine::Animator> AnimatorComponent;  // on the same object

    void Start() override;
    void OnAnimatorIK(int layerIndex);
};

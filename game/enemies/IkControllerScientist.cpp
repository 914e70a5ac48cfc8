/*
 * Pins a scientist's hands to transforms set in the scene. Start hooks OnAnimatorIK into the
 * animator found on the same object, and each pass then writes the goals anew, so a moving target
 * is followed.
 */
#include "game/enemies/IkControllerScientist.h"

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Animator.h"

void IkControllerScientist::Start() {
    AnimatorComponent.Reset(GetComponent<engine::Animator>());
    if (!AnimatorComponent) {
        log().Info(fmt::format("The scientist \"{}\" has no animator; its hands stay as they are.",
                               gameObject().Path()));
        return;
    }
    AnimatorComponent->AddIKPass(*this, [this](int layer) { OnAnimatorIK(layer); });
}

void IkControllerScientist::OnAnimatorIK(int /*layerIndex*/) {
    engine::Animator* animator = AnimatorComponent.get();
    if (!animator) return;
    // Position and rotation both get full weight, with no blending share left to the animation.
    auto place = [animator](engine::AvatarIKGoal goal, const engine::Transform& to) {
        animator->SetIKPositionWeight(goal, 1.0f);
        animator->SetIKRotationWeight(goal, 1.0f);
        animator->SetIKPosition(goal, to.position());
        animator->SetIKRotation(goal, to.rotation());
    };
    // A hand without a setting is skipped, and its goal is left untouched.
    if (leftHandSetting) place(engine::AvatarIKGoal::LeftHand, *leftHandSetting);
    if (RightHandSetting) place(engine::AvatarIKGoal::RightHand, *RightHandSetting);
}

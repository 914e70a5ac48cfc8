#include "app/Pilot.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiInput.h"
#include "game/mission/CharacterHealth.h"
#include "game/mission/GamePlay.h"
#include "game/mission/LevelManager.h"
#include "game/mission/TargetObjective.h"
#include "kits/third_person/BodyPart.h"
#include "kits/third_person/ThirdPersonController.h"
#include "kits/third_person/ThirdPersonInput.h"

namespace longshot {

namespace {

// What the camera's centre ray can stop at: world props and characters (the
// player's own layers 11 and 20 are behind the camera's line anyway).
constexpr engine::LayerMask kSightMask = engine::LayerBit(0) | engine::LayerBit(13);
constexpr float kSightRange = 300.0f;  // world units

bool Shown(const engine::Ref<engine::GameObject>& go) {
    return go && go->activeInHierarchy();
}

bool Alive(const engine::GameObject& go) {
    if (!go.activeInHierarchy() || go.isDestroying()) return false;
    const CharacterHealth* health = go.GetComponent<CharacterHealth>();
    return health && !health->_isDead && health->Health > 0.0f && !health->IsPlayer &&
           !health->IsAlly && !health->IsCivilian;
}

// Yaw (right positive) and pitch (down positive) of a direction, degrees.
float YawOf(const glm::vec3& d) {
    return glm::degrees(std::atan2(d.x, d.z));
}
float PitchOf(const glm::vec3& d) {
    return -glm::degrees(std::asin(std::clamp(d.y, -1.0f, 1.0f)));
}
float WrapDegrees(float a) {
    while (a > 180.0f) a -= 360.0f;
    while (a < -180.0f) a += 360.0f;
    return a;
}

}  // namespace

Pilot::Pilot(engine::World& world, PilotMode mode) : world_(world), mode_(mode) {}

bool Pilot::Refresh() {
    if (!gamePlay_) {
        gamePlay_.Reset(world_.FindObjectOfType<GamePlay>());
        objective_.Reset(world_.FindObjectOfType<TargetObjective>(true));
        levelManager_.Reset(world_.FindObjectOfType<LevelManager>(true));
        controller_.Reset(gamePlay_ ? gamePlay_->playerCharacter.get() : nullptr);
        input_.Reset(controller_ ? controller_->GetComponent<kit::ThirdPersonInput>() : nullptr);
        fireHeld_ = false;
    }
    return static_cast<bool>(gamePlay_);
}

bool Pilot::TapFirstButtonOn(engine::GameObject& panel) {
    // A person taps the one button the briefing offers.
    auto* button = panel.GetComponentInChildren<engine::Button>();
    if (!button || !button->interactable) return false;
    ++clicks_;
    return engine::ui::Click(world_, button->gameObject().Path()) == engine::ClickResult::Clicked;
}

void Pilot::BeforeFrame() {
    if (!Refresh()) return;
    GamePlay& gp = *gamePlay_;
    if (Shown(gp.objectivePanel)) {
        HoldFire(false);
        TapFirstButtonOn(*gp.objectivePanel);
        return;
    }
    if (mode_ == PilotMode::Idle) return;
    // Nothing to shoot at while the mission is not running or a panel covers
    // the screen.
    if (gp.isEnd || Shown(gp.pausePanel) || Shown(gp.selectGunPanel) ||
        Shown(gp.levelClearedPanel) || Shown(gp.levelFailedPanel)) {
        HoldFire(false);
        return;
    }
    Fly();
}

engine::GameObject* Pilot::NearestEnemy(const glm::vec3& from) const {
    if (!objective_ || !levelManager_) return nullptr;
    engine::Transform* group = levelManager_->Group(objective_->count);
    if (!group || !group->gameObject().activeInHierarchy()) return nullptr;
    engine::GameObject* best = nullptr;
    float bestDistance = std::numeric_limits<float>::max();
    for (int i = 0; i < group->childCount(); ++i) {
        engine::GameObject& enemy = group->GetChild(i)->gameObject();
        if (!Alive(enemy)) continue;
        const float d = glm::distance(from, enemy.transform().position());
        if (d < bestDistance) {
            bestDistance = d;
            best = &enemy;
        }
    }
    return best;
}

glm::vec3 Pilot::AimPoint(engine::GameObject& enemy) const {
    // Heads are worth a bonus; a person aims there when it is in view.
    for (int i = 0; i < enemy.transform().childCount(); ++i) {
        engine::GameObject& part = enemy.transform().GetChild(i)->gameObject();
        const auto* bodyPart = part.GetComponent<kit::BodyPart>();
        if (!bodyPart || !bodyPart->IsHead) continue;
        glm::vec3 centre{0.0f};
        if (const auto* collider = part.GetComponent<engine::Collider>()) centre = collider->center;
        return part.transform().TransformPoint(centre);
    }
    return enemy.transform().position() + glm::vec3(0.0f, 1.4f, 0.0f);
}

bool Pilot::OnTarget(const engine::Transform& camera, engine::GameObject& enemy) const {
    engine::PhysicsHit hit;
    if (!engine::PhysicsSystem::Of(world_).Raycast(camera.position(), camera.forward(), kSightRange,
                                                   kSightMask, &hit, engine::TriggerQuery::Ignore))
        return false;
    return hit.transform && hit.transform->IsChildOf(&enemy.transform());
}

void Pilot::Fly() {
    if (!controller_ || !input_ || !input_->Camera) {
        HoldFire(false);
        return;
    }
    const engine::Transform& camera = *input_->Camera;
    engine::GameObject* enemy = NearestEnemy(controller_->transform().position());
    if (!enemy) {
        HoldFire(false);
        input_->ZoomInput = false;
        return;
    }
    const glm::vec3 aim = AimPoint(*enemy);
    const glm::vec3 toAim = aim - camera.position();
    const float distance = glm::length(toAim);
    if (distance < 1e-3f) return;
    const glm::vec3 want = toAim / distance;
    const glm::vec3 have = camera.forward();
    const float yaw = WrapDegrees(YawOf(want) - YawOf(have));
    const float pitch = PitchOf(want) - PitchOf(have);
    if (std::abs(yaw) > 0.01f || std::abs(pitch) > 0.01f) {
        input_->InputCameraRotation(std::clamp(yaw, -kMaxTurnPerFrame, kMaxTurnPerFrame),
                                    std::clamp(pitch, -kMaxTurnPerFrame, kMaxTurnPerFrame));
    }
    input_->ZoomInput = distance > kZoomDistance;
    HoldFire(OnTarget(camera, *enemy));
}

void Pilot::HoldFire(bool on) {
    // A held button is a level, not an edge: the character drops it when it
    // starts walking, and the finger is still there when it stops.
    if (on) ++fireFrames_;
    fireHeld_ = on;
    if (controller_) controller_->FireInput = on;
}

}  // namespace longshot

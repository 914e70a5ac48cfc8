// The hand-over to the slow-motion bullet and back: what is hidden, the
// camera's reach and the time scale while the bullet flies.

#include "game/mission/GamePlay.h"
#include "game/mission/GamePlayShow.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "game/core/GameConstantsLocal.h"
#include "kits/third_person/ThirdPersonController.h"

namespace {

constexpr float kSlowMotionFarClip = 5.0f;  // world units
constexpr float kFollowBulletTimeScale = 0.05f;

using gameplay::Show;

}  // namespace

void GamePlay::EnableSlowMotionBullet() {
    GameConstantsLocal& G = GameConstantsLocal::Of(world());
    ShowDisableObjects(false);
    // The shot is watched, not aimed: nothing over the man it flies to.
    SetCrosshair(false);
    G.ApplyDamage = false;
}

void GamePlay::DisableSlowMotionBullet() {
    GameConstantsLocal& G = GameConstantsLocal::Of(world());
    if (isEnd) return;
    ShowDisableObjects(true);
    SetCrosshair(true);
    G.ApplyDamage = true;
}

void GamePlay::DisableObjectOnSlowMotionBullet() {
    ShowDisableObjects(false);
    for (const auto& go : disableImages) {
        if (!go) continue;
        if (auto* image = go->GetComponent<engine::Image>()) image->SetEnabled(false);
    }
    if (engine::Camera* camera = GameplayCamera()) {
        slowMotionFarValue = camera->farClipPlane;
        camera->farClipPlane = kSlowMotionFarClip;
    }
    if (playerCharacter) playerCharacter->ClearFireInput();
    SetCrosshair(false);
    world().SetTimeScale(kFollowBulletTimeScale);
}

void GamePlay::EnableObjectOnSlowMotionBullet() {
    StartRoutine(RestoreAfterSlowMotionBullet());
}

engine::Routine GamePlay::RestoreAfterSlowMotionBullet() {
    world().SetTimeScale(1.0f);
    if (engine::Camera* camera = GameplayCamera()) camera->farClipPlane = slowMotionFarValue;
    co_await engine::Wait(0.1f);
    ShowDisableObjects(true);
    for (const auto& go : disableImages) {
        if (!go) continue;
        if (auto* image = go->GetComponent<engine::Image>()) image->SetEnabled(true);
    }
    SetCrosshair(true);
}

#pragma once

#include <string>
#include <vector>

#include "engine/content/Template.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace kit {
class ThirdPersonController;
}

// What the rest of the game needs of the mission controller, and nothing
// more: the few of its fields others read and the hooks they call. The
// controller (GamePlay) is this behaviour; others find it as before, as the
// one in the loaded scene (`FindObjectOfType<MissionControl>()`), and never
// include its header.
class MissionControl : public engine::Behaviour {
public:
    // --- Read by others ----------------------------------------------------
    engine::Ref<kit::ThirdPersonController> playerCharacter;
    engine::Ref<engine::GameObject> UiCanvas;  // parent of the headshot pop-up
    engine::Template headshotObject;
    // Gun names in the order of the gun panel's buttons; each is also the
    // store key that reads 1 when the gun is owned.
    std::vector<std::string> gunsName;
    // True while the mission is not running: until the briefing is
    // dismissed, and again from the moment it ends.
    bool isEnd = true;

    // --- Hooks for other behaviours ----------------------------------------
    // Points the damage-direction indicator at `attacker`.
    virtual void SetEnemyDisplayIndicator(engine::Transform* attacker) = 0;
    virtual void EnableSlowMotionBullet() = 0;
    virtual void DisableSlowMotionBullet() = 0;
    virtual void DisableObjectOnSlowMotionBullet() = 0;
    virtual void EnableObjectOnSlowMotionBullet() = 0;
    // The headshot pop-up with its health bonus.
    virtual void HeadshotAnim() = 0;
    // +5 s on the clock.
    virtual void AddHeadShotReward() = 0;
    virtual void ShowFailedPanel() = 0;
    // The ads facade's answers to the revive button's video request.
    virtual void GiveRewardedVideoReward() = 0;
    virtual void VideoNotAvailable() = 0;
};

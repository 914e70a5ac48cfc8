#pragma once

#include "engine/core/Object.h"
#include "kits/third_person/HealthBar.h"

namespace engine {
class GameObject;
class Image;
}  // namespace engine

// The cover-shooter health bar with the mission's low-health warning: below
// 35 % the bar's image plays its heartbeat, switches on its warning
// animation (an animator on a parent of the image) and, when a rewarded
// video is ready, shows the revive button beside the bar. Back above 35 %
// all three are undone. Availability is asked once per fall below the line,
// so a video that becomes ready while health stays low does not bring the
// button up.
class MissionHealthBar : public kit::HealthBar {
public:
    static constexpr float kLowHealth = 0.35f;  // fraction of the maximum

    engine::Ref<engine::Image> playerHealthImage;  // the player-style bar; may be absent
    engine::Ref<engine::Image> enemyHealthImage;   // the other style; may be absent
    engine::Ref<engine::GameObject> ReviveBtn;

    void LateUpdate() override;

    // Whether the player-style / other image is in its low-health state.
    bool playerImageLow() const { return playerLow_; }
    bool enemyImageLow() const { return enemyLow_; }

private:
    void Warn(engine::Image& image, bool& low);

    // The low state of each image. Kept here rather than read from the
    // heartbeat: a heartbeat without a looping clip stops by itself, and the
    // warning would then run again mid-fall.
    bool playerLow_ = false;
    bool enemyLow_ = false;
};

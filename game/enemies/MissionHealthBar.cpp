/*
 * Copies the base bar's Value into up to two images each frame and runs a low-health warning for
 * each. Warn acts only on a crossing, remembered in the flag passed by reference.
 */
#include "game/enemies/MissionHealthBar.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/Animator.h"
#include "engine/ui/Image.h"
#include "game/ads/AdsManager.h"

namespace {

// The search starts at the parent, so an animator on the image itself is not picked.
engine::Animator* WarningAnimation(engine::Image& image) {
    engine::Transform* parent = image.transform().parent();
    return parent ? parent->gameObject().GetComponentInParent<engine::Animator>() : nullptr;
}

}  // namespace

void MissionHealthBar::LateUpdate() {
    kit::HealthBar::LateUpdate();  // Value follows the target's health
    if (engine::Image* image = playerHealthImage.get()) {
        image->SetFillAmount(Value);
        Warn(*image, playerLow_);
    }
    if (engine::Image* image = enemyHealthImage.get()) {
        image->SetFillAmount(Value);
        if (ReviveBtn) Warn(*image, enemyLow_);
    }
}

void MissionHealthBar::Warn(engine::Image& image, bool& low) {
    auto* heartbeat = image.GetComponent<engine::AudioSource>();
    engine::Animator* warning = WarningAnimation(image);
    // Exactly 0.35 already counts as low; 0.36 ends it.
    if (Value <= kLowHealth && !low) {
        low = true;
        if (heartbeat) heartbeat->Play();
        if (warning) warning->SetEnabled(true);
        // Asking also has the ads load a video when none is ready.
        AdsManager* ads = AdsManager::instance(world());
        // Availability is tested before ReviveBtn, so a bar without a button still asks the ads.
        if (ads && ads->CheckRewardedVideoAvailability() && ReviveBtn) ReviveBtn->SetActive(true);
    } else if (Value > kLowHealth && low) {
        low = false;
        if (heartbeat) heartbeat->Stop();
        if (warning) warning->SetEnabled(false);
        if (ReviveBtn) ReviveBtn->SetActive(false);
    }
}

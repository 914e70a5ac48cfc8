// The mission controller's HUD: the clock, the damage arrow, the kill count,
// the crosshair and the headshot reward.

#include "game/mission/GamePlay.h"
#include "game/mission/GamePlayShow.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include <fmt/format.h>

#include "engine/content/Template.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/Animator.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/GameConstantsLocal.h"
#include "game/player/CharacterHealth.h"
#include "kits/third_person/Crosshair.h"
#include "kits/third_person/ThirdPersonController.h"

namespace {

constexpr float kHeadshotTimeBonus = 5.0f;      // seconds on the clock
constexpr float kHeadshotPopupLifetime = 1.5f;  // seconds
constexpr float kHealthAddedShown = 1.5f;       // seconds

using gameplay::Show;

}  // namespace

// mins and seconds keep the unrounded split of the time, while the text comes from the rounded
// total: 119.75 leaves mins at 1 and seconds at 59.75 beside a text of "02:00". Both are set even
// when there is no text to write to.
void GamePlay::WriteClock(float time) {
    mins = std::floor(time / 60.0f);
    seconds = std::fmod(time, 60.0f);
    if (!TimeText) return;
    // Each part rounds to whole seconds as a "00" format does, but the
    // rounding is done on the whole time so 119.75 s reads "02:00", never
    // "01:60". Formatted into a buffer: the clock is written every frame.
    long long whole = static_cast<long long>(std::round(time));
    char buffer[48];
    // end.size is the length before any cut, so the view below is valid only while the text fits;
    // the widest minutes and seconds of a long long stay well under 48 characters.
    auto end = fmt::format_to_n(buffer, sizeof buffer, "{:02}:{:02}", whole / 60, whole % 60);
    TimeText->SetText(std::string_view(buffer, end.size));
}

// The animator's "Start" flag answers first; clockWarning_ is the fallback when the text or its
// animator is absent.
bool GamePlay::ClockWarning() const {
    if (TimeText) {
        if (auto* animator = TimeText->GetComponent<engine::Animator>())
            return animator->GetBool("Start");
    }
    return clockWarning_;
}

void GamePlay::SetClockWarning(bool on) {
    clockWarning_ = on;
    if (TimeText) {
        if (auto* animator = TimeText->GetComponent<engine::Animator>())
            animator->SetBool("Start", on);
    }
}

// The root must take the body's position and the camera's rotation before the helper looks at the
// attacker, because the arrow is drawn from the helper's local yaw. A yaw of 90 degrees becomes a
// z rotation of -90.
void GamePlay::UpdateDamageIndicator() {
    if (indicatorHelperRoot) {
        engine::Transform* body = playerCharacter ? &playerCharacter->transform()
                                  : player        ? &player->transform()
                                                  : nullptr;
        if (body) indicatorHelperRoot->SetPosition(body->position());
        if (cameraTransform) indicatorHelperRoot->SetRotation(cameraTransform->rotation());
    }

    FadeDamageIndicator();

    // Once the attacker is gone the arrow keeps its last direction.
    if (enemy && indicatorHelper) {
        indicatorHelper->LookAt(enemy->position());
        const float yaw = indicatorHelper->localEulerAngles().y;
        if (indicatorRotate)
            indicatorRotate->transform().SetLocalRotation(
                engine::QuatFromEulerDegrees({0.0f, 0.0f, -yaw}));
    }
}

// Alpha falls by one per second and is clamped only for drawing, so a start value of 3 stays
// opaque for two seconds and fades in the third. The last step goes to zero or below and draws as
// 0.
void GamePlay::FadeDamageIndicator() {
    if (indicatorAlpha <= 0.0f) return;
    indicatorAlpha -= time().deltaTime;
    if (indicatorImage) {
        engine::Color c = engine::colors::white;
        c.a = std::clamp(indicatorAlpha, 0.0f, 1.0f);
        indicatorImage->color = c;
    }
}

// shownKills_ advances only when a text exists, so the text is rewritten on a change of count and
// not on every call.
void GamePlay::UpdateKillsText() {
    GameConstantsLocal& G = GameConstantsLocal::Of(world());
    if (!killsText || shownKills_ == G.enemiesKilledCount) return;
    shownKills_ = G.enemiesKilledCount;
    char buffer[16];
    auto end = fmt::format_to_n(buffer, sizeof buffer, "{}", shownKills_);
    killsText->SetText(std::string_view(buffer, end.size));
}

// A new hit replaces the attacker and restarts the visible time; it does not add to what was left.
void GamePlay::SetEnemyDisplayIndicator(engine::Transform* attacker) {
    enemy = attacker;
    indicatorAlpha = indicatorVisibleTime;
}

void GamePlay::ShowDisableObjects(bool show) {
    for (const auto& go : disableObjects) Show(go, show);
}

void GamePlay::SetCrosshair(bool on) {
    if (crosshair) crosshair->SetEnabled(on);
}

void GamePlay::HeadshotAnim() {
    engine::Transform* parent = UiCanvas ? &UiCanvas->transform() : nullptr;
    if (engine::GameObject* popup = engine::Instantiate(world(), headshotObject, parent))
        world().Destroy(popup, kHeadshotPopupLifetime);
    StartRoutine(AddHealthAfterHeadshot());
}

// The maximum is tested before the reward is added, so at full health neither the points nor the
// two icons appear.
engine::Routine GamePlay::AddHealthAfterHeadshot() {
    CharacterHealth* health = PlayerCharacterHealth();
    if (!health || health->Health >= health->MaxHealth) co_return;
    // Health's own per-frame step pulls an overshoot back to the maximum.
    health->Health += healthReward;
    Show(healthBGImage, true);
    Show(healthPlus, true);
    co_await engine::Wait(kHealthAddedShown);
    Show(healthBGImage, false);
    Show(healthPlus, false);
}

// Extends timeCount itself, the value the mission end compares with zero to tell a timeout from a
// death.
void GamePlay::AddHeadShotReward() {
    timeCount += kHeadshotTimeBonus;
}

/*
 * Runs the fade as one routine: the opacity climbs to full, the hook is called, and the object is
 * hidden after the hold.
 */
#include "kits/first_person/DeathFade.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Image.h"

namespace kit {

void DeathFade::StartFade() {
    // Otherwise the older routine would keep writing the alpha and hide the object partway through
    // the new fade.
    if (fading_) StopRoutine(routine_);
    // Shown first: the fade object may be the one this behaviour sits on.
    if (fadeObject) fadeObject->SetActive(true);
    routine_ = StartRoutine(FadeOut());
}

engine::Routine DeathFade::FadeOut() {
    fading_ = true;
    float elapsed = 0.0f;
    // A fadeTime of zero or less starts at full opacity and skips the loop, so the division there
    // never sees zero.
    SetAlpha(fadeTime > 0.0f ? 0.0f : 1.0f);
    while (elapsed < fadeTime) {
        co_await engine::NextFrame();
        elapsed += time().unscaledDeltaTime;
        SetAlpha(std::min(elapsed / fadeTime, 1.0f));
    }
    SetAlpha(1.0f);
    OnFadedOut();
    co_await engine::WaitRealtime(hideDelay);
    fading_ = false;
    if (fadeObject) fadeObject->SetActive(false);
}

void DeathFade::SetAlpha(float alpha) {
    alpha_ = alpha;
    if (fadeImage) {
        engine::Color c = fadeColor;
        c.a = fadeColor.a * alpha;
        fadeImage->color = c;
    }
}

}  // namespace kit

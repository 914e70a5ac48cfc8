/*
 * Ages a mark, holding it at full opacity and then lowering it linearly until its holder is
 * switched off.
 */
#include "kits/first_person/DecalFade.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/Renderer.h"

namespace kit {

void DecalFade::Awake() {
    if (!myObjTransform) myObjTransform = &transform();
    // The renderer's starting alpha is the ceiling that the fade multiplies: a base of 0.5 at fade
    // 0.5 draws at 0.25.
    if (auto* r = GetComponent<engine::Renderer>()) baseAlpha_ = r->color.a;
}

void DecalFade::InitializeFade() {
    age_ = 0.0f;
    SetAlpha(1.0f);
    SetEnabled(true);
}

void DecalFade::SetAlpha(float a) {
    alpha_ = a;
    if (auto* r = GetComponent<engine::Renderer>()) r->color.a = baseAlpha_ * a;
}

void DecalFade::Update() {
    age_ += time().deltaTime;
    if (age_ <= markDuration) return;
    // With the default durations, age 11 gives (11 - 10) / 2 = 0.5. A fadeDuration of zero ends
    // the mark at once.
    const float t = fadeDuration > 0.0f ? (age_ - markDuration) / fadeDuration : 1.0f;
    if (t < 1.0f) {
        SetAlpha(1.0f - t);
        return;
    }
    SetAlpha(0.0f);
    engine::Transform* holder = parentObjTransform ? parentObjTransform.get() : &transform();
    holder->gameObject().SetActive(false);
}

}  // namespace kit

#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace kit {

// A bullet mark that stays for a while, fades out, and then hides its
// holder (which goes back to the pool it came from).
class DecalFade : public engine::Behaviour {
public:
    engine::Ref<engine::Transform> parentObjTransform;  // the holder that carries the mark
    engine::Ref<engine::Transform> myObjTransform;      // the mark; this object when unset
    float markDuration = 10.0f;                         // seconds of game time fully shown
    float fadeDuration = 2.0f;                          // seconds of game time to fade

    void Awake() override;
    void Update() override;

    // Starts the mark's life over (a pooled mark is reused).
    void InitializeFade();
    float alpha() const { return alpha_; }

private:
    void SetAlpha(float a);

    float age_ = 0.0f;
    float alpha_ = 1.0f;
    float baseAlpha_ = 1.0f;
};

}  // namespace kit

#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Color.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {
class GameObject;
class Image;
}  // namespace engine

namespace kit {

// The first-person player's death fade: when the player dies (or restarts
// its map) the screen fades to `fadeColor` over `fadeTime`, the game is told
// the screen is dark (OnFadedOut), and `hideDelay` later the fade object is
// hidden again. The fade runs on real time so a pause or slow motion taken
// up at the player's death neither freezes nor stretches it.
class DeathFade : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> fadeObject;  // shown for the fade, hidden after it
    engine::Ref<engine::Image> fadeImage;        // its colour goes from clear to fadeColor
    engine::Color fadeColor = engine::colors::black;
    float fadeTime = 1.0f;   // seconds of real time to full opacity
    float hideDelay = 1.0f;  // seconds of real time at full opacity before the object hides

    // Starts the fade from clear; a fade already running starts over.
    void StartFade();

    bool fading() const { return fading_; }
    // Opacity reached so far, 0 to 1.
    float alpha() const { return alpha_; }

protected:
    // Called once per fade, the frame full opacity is reached.
    virtual void OnFadedOut() {}

private:
    engine::Routine FadeOut();
    void SetAlpha(float alpha);

    engine::RoutineHandle routine_;
    bool fading_ = false;
    float alpha_ = 0.0f;
};

}  // namespace kit

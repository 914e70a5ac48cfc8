#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace engine {
class AudioSource;
class Image;
}  // namespace engine

// A zone that sounds while the player stands in it, with a meter that fills
// toward full: fast at first, slower as it nears the top. Leaving empties it;
// coming back starts it over, sound and all.
class SecurityBreachHadler : public engine::Behaviour {
public:
    engine::Ref<engine::Image> bar;          // the meter: fill amount 0 to 1
    bool setBarValue = false;                // true while the player is inside
    engine::Ref<engine::AudioSource> sound;  // on the same object, kept at start

    // The fill amount the trace reports as full.
    static constexpr float kFullReading = 0.99f;

    void Start() override;
    void FixedUpdate() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

private:
    void SetFill(float amount);
    bool toldFull_ = false;  // the trace's "full" line once per stay
};

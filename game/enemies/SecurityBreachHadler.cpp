/*
 * Runs a zone's meter and sound from trigger events. Entry empties the bar, raises setBarValue and
 * plays the sound; exit empties it again, lowers the flag and pauses. FixedUpdate moves the fill
 * only while the flag is up.
 */
#include "game/enemies/SecurityBreachHadler.h"

#include <fmt/format.h>
#include <glm/glm.hpp>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Image.h"

namespace {
constexpr float kFillRate = 0.5f;  // share of the gap closed per second of smoothed frame time

bool IsPlayer(const engine::Collider& c) {
    return c.gameObject().CompareTag("Player");
}
}  // namespace

void SecurityBreachHadler::Start() {
    sound.Reset(GetComponent<engine::AudioSource>());
}

void SecurityBreachHadler::SetFill(float amount) {
    if (bar) bar->SetFillAmount(amount);
}

void SecurityBreachHadler::OnTriggerEnter(engine::Collider& other) {
    if (!IsPlayer(other)) return;
    SetFill(0.0f);
    setBarValue = true;
    toldFull_ = false;
    if (sound) sound->Play();  // from the start, also after a pause
    world().Emit(fmt::format("breach: {} meter started", gameObject().Path()));
}

void SecurityBreachHadler::OnTriggerExit(engine::Collider& other) {
    if (!IsPlayer(other)) return;
    SetFill(0.0f);
    setBarValue = false;
    if (sound) sound->Pause();
    world().Emit(fmt::format("breach: {} meter stopped", gameObject().Path()));
}

void SecurityBreachHadler::FixedUpdate() {
    if (!setBarValue || !bar || bar->fillAmount() >= 1.0f) return;
    // Closes a share of the remaining gap: with a smoothed step of 0.02 s the share is 0.01, so a
    // fill of 0.5 becomes 0.505.
    const float fill = glm::mix(bar->fillAmount(), 1.0f, time().smoothDeltaTime * kFillRate);
    bar->SetFillAmount(fill);
    // The steps shrink as the fill nears 1, so fullness is reported at 0.99.
    if (!toldFull_ && fill >= kFullReading) {
        toldFull_ = true;
        world().Emit(fmt::format("breach: {} meter full", gameObject().Path()));
    }
}

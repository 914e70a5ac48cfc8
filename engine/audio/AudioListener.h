#pragma once

#include "engine/core/Behaviour.h"

namespace engine {

class World;

// Where the world is heard from (the mission's camera). Positional sound
// in the window is mixed relative to the first active listener.
class AudioListener : public Behaviour {
public:
    void OnEnable() override;
    void OnDisable() override;
};

namespace audio {

// The master volume (0-1) every source is scaled by; it holds across scene loads.
float MasterVolume(const World& world);
// Clamped to 0-1.
void SetMasterVolume(World& world, float volume);

}  // namespace audio
}  // namespace engine

#pragma once

#include <span>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/Color.h"

namespace engine {

// One live particle, in world space.
struct Particle {
    glm::vec3 position{0.0f};
    glm::vec3 velocity{0.0f};        // world units per second
    float remainingLifetime = 0.0f;  // seconds of game time
    float startLifetime = 0.0f;
    float size = 1.0f;  // world units
    Color color = colors::white;
};

// An emitter of simple particles: born at the emitter moving along its
// forward axis at `startSpeed`, moved in a straight line on game time, gone
// after their lifetime. Particles stay where they were born when the emitter
// moves. Storage for `maxParticles` is taken once, so emitting and updating
// never allocate after that. Newest particles are last.
class ParticleSystem : public Behaviour {
public:
    float duration = 5.0f;  // seconds of game time per emission cycle
    bool loop = true;       // restart the cycle instead of stopping
    bool playOnAwake = true;
    float emissionRate = 10.0f;  // particles per second of game time while playing
    float startLifetime = 5.0f;  // seconds
    float startSpeed = 5.0f;     // world units per second
    float startSize = 1.0f;
    Color startColor = colors::white;
    int maxParticles = 1000;

    // Starts emitting over time (a playing system goes on).
    void Play();
    // Stops emitting; live particles run out their lifetime.
    void Stop();
    // Removes every live particle.
    void Clear();
    // Emits `count` particles now, playing or not, up to maxParticles.
    void Emit(int count);
    bool isPlaying() const { return playing_; }
    // Playing, or particles still alive.
    bool IsAlive() const { return playing_ || !particles_.empty(); }

    int particleCount() const { return static_cast<int>(particles_.size()); }
    std::span<const Particle> particles() const { return particles_; }
    // Copies up to out.size() live particles (oldest first); returns how many.
    int GetParticles(std::span<Particle> out) const;
    // Replaces the live particles with `in` (up to maxParticles).
    void SetParticles(std::span<const Particle> in);

    void Awake() override;
    void OnEnable() override;
    void Update() override;

private:
    void Reserve();

    std::vector<Particle> particles_;
    bool playing_ = false;
    float cycleTime_ = 0.0f;    // seconds into the current cycle
    float emitBacklog_ = 0.0f;  // fraction of a particle owed by the rate
};

}  // namespace engine

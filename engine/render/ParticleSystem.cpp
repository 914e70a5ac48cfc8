/*
 * Simulates an emitter's particles in one vector, oldest first. Update ages and moves the live
 * ones, then works out how many are due and hands that to Emit, so a new particle is first aged in
 * a later frame. Play and Stop only switch the timed emission; Emit and SetParticles work either
 * way, and both stop adding at maxParticles.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace engine {

// A negative maxParticles counts as 0. Emit and SetParticles call this again because the limit may
// have been raised since Awake.
void ParticleSystem::Reserve() {
    size_t max = static_cast<size_t>(std::max(maxParticles, 0));
    if (particles_.capacity() < max) particles_.reserve(max);
}

void ParticleSystem::Awake() {
    Reserve();
}

void ParticleSystem::OnEnable() {
    if (playOnAwake) Play();
}

void ParticleSystem::Play() {
    if (playing_) return;
    playing_ = true;
    cycleTime_ = 0.0f;
    emitBacklog_ = 0.0f;
}

void ParticleSystem::Stop() {
    playing_ = false;
}

void ParticleSystem::Clear() {
    particles_.clear();
}

void ParticleSystem::Emit(int count) {
    if (count <= 0) return;
    Reserve();
    const Transform& t = transform();
    const glm::vec3 origin = t.position();
    const glm::vec3 velocity = t.forward() * startSpeed;
    const size_t max = static_cast<size_t>(std::max(maxParticles, 0));
    for (int i = 0; i < count && particles_.size() < max; ++i)
        particles_.push_back(
            {origin, velocity, startLifetime, startLifetime, startSize, startColor});
}

int ParticleSystem::GetParticles(std::span<Particle> out) const {
    size_t n = std::min(out.size(), particles_.size());
    std::copy_n(particles_.begin(), n, out.begin());
    return static_cast<int>(n);
}

void ParticleSystem::SetParticles(std::span<const Particle> in) {
    Reserve();
    size_t n = std::min(in.size(), static_cast<size_t>(std::max(maxParticles, 0)));
    particles_.assign(in.begin(), in.begin() + static_cast<std::ptrdiff_t>(n));
}

void ParticleSystem::Update() {
    const float dt = time().deltaTime;
    if (dt <= 0.0f) return;  // paused: nothing moves, nothing ages

    // Age and move, keeping order so the newest stay last.
    size_t out = 0;
    for (size_t i = 0; i < particles_.size(); ++i) {
        Particle p = particles_[i];
        p.remainingLifetime -= dt;
        // Slack for float drift, so a 1 s particle lives exactly 60 frames.
        if (p.remainingLifetime <= 1e-5f) continue;
        p.position += p.velocity * dt;
        // Survivors close the gaps: with the second of three dead, the third moves to index 1 and
        // the resize drops the leftover slot.
        particles_[out++] = p;
    }
    particles_.resize(out);

    if (!playing_) return;
    float emitting = dt;
    cycleTime_ += dt;
    if (duration > 0.0f && cycleTime_ >= duration) {
        if (loop) {
            cycleTime_ = std::fmod(cycleTime_, duration);
        } else {
            // With duration 5 and a dt of 0.25 taking cycleTime_ to 5.1, only 0.15 s still emits.
            emitting -= cycleTime_ - duration;  // only up to the end of the cycle
            playing_ = false;
        }
    }
    emitBacklog_ += std::max(emissionRate, 0.0f) * emitting;
    // The same slack: 12 per second for 0.5 s is 6 even if the sum is 5.9999.
    int due = static_cast<int>(emitBacklog_ + 1e-4f);
    // The fraction carries over: 10 per second at 60 frames per second adds about 0.17 a frame, so
    // one particle appears every sixth frame.
    emitBacklog_ -= static_cast<float>(due);
    Emit(due);
}

}  // namespace engine

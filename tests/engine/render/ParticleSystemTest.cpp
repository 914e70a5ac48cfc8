/*
 * Drives one small emitter through manual bursts, buffer copies and timed playback, and checks
 * counts, positions and remaining lifetimes. The expected numbers rest on a world step of 1/60 s
 * together with the rate, speed, lifetime and limit in the scene text, so changing any of these
 * means working them out again.
 */
#include <array>

#include <gtest/gtest.h>

#include "engine/render/ParticleSystem.h"
#include "support/TestWorld.h"

namespace {

using engine::Particle;
using engine::ParticleSystem;

class ParticleSystemTest : public ::testing::Test {
protected:
    ParticleSystemTest() {
        // An emitter at (0, 1, 0) facing +X.
        EXPECT_EQ(t.LoadScene(R"({"objects": [{"name": "Burst", "position": [0, 1, 0],
            "rotation": [0, 90, 0], "components": [{"type": "ParticleSystem", "fields": {
              "playOnAwake": false, "loop": false, "duration": 0.5, "emissionRate": 12,
              "startLifetime": 1, "startSpeed": 6, "startSize": 0.2,
              "startColor": [1, 0.5, 0, 1], "maxParticles": 8}}]}]})"),
                  "");
    }
    ParticleSystem& System() { return *t.Find("Burst")->GetComponent<ParticleSystem>(); }

    test::TestWorld t;
};

TEST_F(ParticleSystemTest, EmittedParticlesFlyAlongForwardAndDieAfterTheirLifetime) {
    ParticleSystem& ps = System();
    ps.Emit(5);
    ASSERT_EQ(ps.particleCount(), 5);
    const Particle& p = ps.particles()[0];
    EXPECT_NEAR(p.position.y, 1.0f, 1e-5f);
    // The 90 degree yaw turns forward to +X, so the start speed of 6 appears wholly in x.
    EXPECT_NEAR(p.velocity.x, 6.0f, 1e-4f);
    EXPECT_NEAR(p.velocity.z, 0.0f, 1e-4f);
    EXPECT_FLOAT_EQ(p.size, 0.2f);
    EXPECT_EQ(p.color, engine::Color(1, 0.5f, 0, 1));

    // 30 steps are 0.5 s: 6 * 0.5 = 3 units travelled and half of the one-second lifetime left.
    t.world.Step(30);
    ASSERT_EQ(ps.particleCount(), 5);
    EXPECT_NEAR(ps.particles()[0].position.x, 3.0f, 1e-3f);
    EXPECT_NEAR(ps.particles()[0].remainingLifetime, 0.5f, 1e-4f);

    // Moving the emitter leaves the live ones where they are.
    t.Find("Burst")->transform().SetPosition({100, 0, 0});
    // This makes 58 steps, so x = 6 * 58 / 60 = 5.8 and the particles still live; three more pass
    // the end of their lifetime at 60.
    t.world.Step(28);
    EXPECT_EQ(ps.particleCount(), 5);
    EXPECT_NEAR(ps.particles()[0].position.x, 5.8f, 1e-3f);
    t.world.Step(3);
    EXPECT_EQ(ps.particleCount(), 0);
    EXPECT_FALSE(ps.IsAlive());
}

TEST_F(ParticleSystemTest, NothingAgesOrMovesWhileTimeIsFrozen) {
    ParticleSystem& ps = System();
    ps.Emit(2);
    t.world.SetTimeScale(0.0f);
    t.world.Step(600);
    ASSERT_EQ(ps.particleCount(), 2);
    EXPECT_FLOAT_EQ(ps.particles()[0].remainingLifetime, 1.0f);
    EXPECT_NEAR(ps.particles()[0].position.x, 0.0f, 1e-5f);
}

TEST_F(ParticleSystemTest, SetParticlesWritesBackWhatWasRead) {
    ParticleSystem& ps = System();
    ps.Emit(3);
    std::array<Particle, 256> buffer;
    int n = ps.GetParticles(buffer);
    ASSERT_EQ(n, 3);
    // The buffer is a copy, so this edit reaches the system only through SetParticles.
    buffer[2].velocity = {0, 0, -10};  // the newest one
    ps.SetParticles(std::span<const Particle>(buffer.data(), 2 + 1));
    // After 0.1 s the edited particle has moved -10 * 0.1 = -1 in z, the others 6 * 0.1 = 0.6 in
    // x.
    t.world.Step(6);  // 0.1 s
    EXPECT_NEAR(ps.particles()[2].position.z, -1.0f, 1e-4f);
    EXPECT_NEAR(ps.particles()[0].position.x, 0.6f, 1e-4f) << "the others are untouched";

    // The span replaces the whole live set, so a shorter one drops the rest.
    ps.SetParticles(std::span<const Particle>(buffer.data(), 1));
    EXPECT_EQ(ps.particleCount(), 1);
    ps.SetParticles(buffer);  // 256 into a system of 8
    EXPECT_EQ(ps.particleCount(), 8);
    std::array<Particle, 4> small;
    // A buffer smaller than the live count is filled, and the return value is the number copied, 4
    // of 8.
    EXPECT_EQ(ps.GetParticles(small), 4);
}

TEST_F(ParticleSystemTest, CountStopsAtMaxParticlesWithoutReallocating) {
    ParticleSystem& ps = System();
    ps.Emit(1);
    // The address is taken after the first particle exists and must survive a full burst,
    // playback, expiry and another burst.
    const Particle* storage = ps.particles().data();
    ps.Emit(20);
    EXPECT_EQ(ps.particleCount(), 8);
    ps.Play();
    t.world.Step(120);
    ps.Emit(8);
    EXPECT_EQ(ps.particles().data(), storage) << "storage was taken once";
}

TEST_F(ParticleSystemTest, PlayEmitsAtTheRateForOneCycleThenStops) {
    ParticleSystem& ps = System();
    // Raised from 8 so that the limit cannot cut off the counts below, which reach 12.
    ps.maxParticles = 100;
    ps.Play();
    EXPECT_TRUE(ps.isPlaying());
    t.world.Step(15);  // 0.25 s at 12 per second
    EXPECT_EQ(ps.particleCount(), 3);
    EXPECT_TRUE(ps.isPlaying());
    // Now at 0.75 s, but emission ended at 0.5 s: 12 * 0.5 = 6. The oldest are still under one
    // second old.
    t.world.Step(30);  // past the 0.5 s cycle
    EXPECT_EQ(ps.particleCount(), 6);
    EXPECT_FALSE(ps.isPlaying());
    EXPECT_TRUE(ps.IsAlive()) << "the emitted ones still live";
    // The newest are last: the oldest has aged most.
    EXPECT_LT(ps.particles().front().remainingLifetime, ps.particles().back().remainingLifetime);

    ps.Clear();
    EXPECT_EQ(ps.particleCount(), 0);
    ps.loop = true;
    ps.Play();
    // 117 steps are 1.95 s. By then 23 particles have been emitted and the 11 born before 0.95 s
    // have died, which leaves 12.
    t.world.Step(117);  // nearly two seconds, four cycles
    EXPECT_TRUE(ps.isPlaying());
    EXPECT_EQ(ps.particleCount(), 12) << "a second's worth alive at a time";
}

}  // namespace

// From the world's sources to the mixer's output: what a backend with a
// device would hear, captured instead of played.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/AudioExchange.h"
#include "engine/audio/AudioFrameBuilder.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/Mixer.h"
#include "engine/audio/SoundBank.h"
#include "support/TestWorld.h"

namespace {

using engine::AudioFrame;
using engine::AudioSource;

// There is no entry for "no_such_sound" here; the tests of silent clips depend on that.
constexpr const char* kRecipes = R"({"sounds": [
  {"name": "tick", "kind": "Click", "length": 0.1},
  {"name": "loop", "kind": "Heartbeat", "length": 0.5},
  {"name": "bang", "kind": "Gunshot", "length": 0.3}
]})";

// The camera at the origin looking along +z; sounds to its left and ahead.
constexpr const char* kScene = R"({"objects": [
  {"name": "Camera", "components": [{"type": "AudioListener"}]},
  {"name": "Left", "position": [-6, 0, 1], "components": [{"type": "AudioSource", "fields": {
     "clip": {"name": "loop", "length": 0.5}, "loop": true, "spatialBlend": 1}}]},
  {"name": "Quiet", "components": [{"type": "AudioSource", "fields": {
     "clip": {"name": "tick", "length": 0.1}, "playOnAwake": false}}]},
  {"name": "Unknown", "components": [{"type": "AudioSource", "fields": {
     "clip": {"name": "no_such_sound", "length": 1}, "loop": true}}]}
]})";

// Each test gets a fresh world with the scene loaded, a bank holding the three recipes and a
// builder reading from that bank. Tests change sources, call Build and inspect the refilled frame.
class AudioFrameBuilderTest : public ::testing::Test {
protected:
    AudioFrameBuilderTest() {
        std::string error;
        EXPECT_TRUE(bank.LoadText(kRecipes, "sounds.json", error)) << error;
        // Without this flag the world keeps no one-shots or point sounds, and Build would find
        // none to put in the frame.
        t.world.audio.keepSounds = true;
        EXPECT_EQ(t.LoadScene(kScene), "");
    }
    // The path must name an object that has an AudioSource, since neither lookup is checked for
    // null.
    AudioSource& Source(const char* path) { return *t.Find(path)->GetComponent<AudioSource>(); }
    // Finds the voice by the source's key, or null when the source sent none. The pointer goes
    // into the frame's own vector, so look it up again after each Build.
    const engine::VoiceCommand* VoiceOf(const AudioFrame& f, const AudioSource& s) {
        for (const auto& v : f.voices)
            if (v.key == engine::AudioFrameBuilder::KeyOf(s)) return &v;
        return nullptr;
    }

    test::TestWorld t;
    // Must stay declared before the builder, which is constructed from it; members are initialised
    // in declaration order.
    engine::SoundBank bank;
    engine::AudioFrameBuilder builder{bank};
    AudioFrame frame;
};

TEST_F(AudioFrameBuilderTest, ASourceLeftOfTheCameraIsLouderOnTheLeft) {
    t.world.Step(1);
    builder.Build(t.world, frame);
    engine::AudioExchange exchange;
    exchange.Publish(frame);
    engine::Mixer mixer;
    const AudioFrame* taken = exchange.Take();
    ASSERT_NE(taken, nullptr);
    mixer.Apply(*taken);
    // Two interleaved floats for each of the 4800 sample frames: left at even indexes, right at
    // odd ones.
    std::vector<float> out(2 * 4800);
    mixer.Mix(out.data(), 4800);
    double left = 0, right = 0;
    for (size_t i = 0; i < 4800; ++i) {
        left += out[2 * i] * out[2 * i];
        right += out[2 * i + 1] * out[2 * i + 1];
    }
    EXPECT_GT(left, 0.0);
    // The sums are of squares, so a factor of 10 in energy means roughly 3.2 times the amplitude.
    EXPECT_GT(left, 10.0 * right);
}

TEST_F(AudioFrameBuilderTest, PlayingAndPausedSourcesGoOverStoppedOnesDoNot) {
    t.world.Step(1);
    builder.Build(t.world, frame);
    const auto* left = VoiceOf(frame, Source("Left"));
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(left->clip, bank.Get("loop"));
    EXPECT_TRUE(left->loop);
    EXPECT_FALSE(left->paused);
    EXPECT_EQ(left->place.position, glm::vec3(-6, 0, 1));
    EXPECT_EQ(VoiceOf(frame, Source("Quiet")), nullptr) << "not playing";
    EXPECT_EQ(VoiceOf(frame, Source("Unknown")), nullptr) << "no recipe";
    EXPECT_TRUE(frame.hasListener);

    Source("Left").Pause();
    Source("Quiet").Play();
    Source("Quiet").volume = 0.3f;
    // Muting overrides the 0.3 set above but does not drop the voice: it still goes over, with
    // volume 0.
    Source("Quiet").mute = true;
    engine::audio::SetMasterVolume(t.world, 0.4f);
    builder.Build(t.world, frame);
    ASSERT_NE(VoiceOf(frame, Source("Left")), nullptr);
    EXPECT_TRUE(VoiceOf(frame, Source("Left"))->paused);
    ASSERT_NE(VoiceOf(frame, Source("Quiet")), nullptr);
    EXPECT_EQ(VoiceOf(frame, Source("Quiet"))->volume, 0.0f) << "muted";
    EXPECT_FLOAT_EQ(frame.masterVolume, 0.4f);

    // Copied out because the next Build refills the frame. The key stays the same when a source is
    // played again, so the changed serial is what marks the restart.
    const uint32_t serial = VoiceOf(frame, Source("Quiet"))->serial;
    Source("Quiet").Play();
    builder.Build(t.world, frame);
    EXPECT_NE(VoiceOf(frame, Source("Quiet"))->serial, serial) << "played again";
    Source("Left").Stop();
    // Deactivating the object removes its voice just as Stop does for the other source. "Unknown"
    // has no recipe, so no voice is left.
    t.Find("Quiet")->SetActive(false);
    builder.Build(t.world, frame);
    EXPECT_TRUE(frame.voices.empty());
}

TEST_F(AudioFrameBuilderTest, OneShotsAndPointSoundsAreHeardOnceWhereTheyWerePlayed) {
    AudioSource& left = Source("Left");
    left.volume = 0.5f;
    // The shot's volume is the source's times the call's: 0.5 * 0.8 = 0.4, as checked below.
    left.PlayOneShot({"bang", 0.3f}, 0.8f);
    AudioSource::PlayClipAtPoint(t.world, {"tick", 0.1f}, {0, 0, 9}, 0.6f, 1.0f, 1.0f, 3.0f, 40.0f);
    // Has no recipe, so three sounds are played but only two reach the frame.
    AudioSource::PlayClipAtPoint(t.world, {"no_such_sound", 1}, {0, 0, 9});
    builder.Build(t.world, frame);
    ASSERT_EQ(frame.shots.size(), 2u);
    EXPECT_EQ(frame.shots[0].clip, bank.Get("bang"));
    EXPECT_FLOAT_EQ(frame.shots[0].volume, 0.4f);
    EXPECT_EQ(frame.shots[0].place.position, glm::vec3(-6, 0, 1)) << "where the source is";
    EXPECT_EQ(frame.shots[0].place.spatialBlend, 1.0f);
    EXPECT_EQ(frame.shots[1].clip, bank.Get("tick"));
    EXPECT_EQ(frame.shots[1].place.position, glm::vec3(0, 0, 9));
    EXPECT_FLOAT_EQ(frame.shots[1].place.minDistance, 3.0f);
    builder.Build(t.world, frame);
    EXPECT_TRUE(frame.shots.empty()) << "each heard once";
}

// The "Unknown" source loops the same missing clip that the point sounds ask for, yet three rounds
// of Build must log a single line about it.
TEST_F(AudioFrameBuilderTest, AClipWithoutARecipeIsToldOnce) {
    // Drops whatever setup logged, so that only lines from the rounds below are counted.
    t.world.log.ClearCaptured();
    for (int i = 0; i < 3; ++i) {
        AudioSource::PlayClipAtPoint(t.world, {"no_such_sound", 1}, {0, 0, 0});
        t.world.Step(1);
        builder.Build(t.world, frame);
    }
    const auto& lines = t.world.log.Lines();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const auto& l) {
                                return l.text.find("\"no_such_sound\"") != std::string::npos;
                            }),
              1);
    EXPECT_TRUE(t.world.log.Contains(
        "No sound is made for the clip \"no_such_sound\" (content/sounds.json has no recipe of "
        "that name), so it plays silent."));
}

// Starts with keepSounds at its default, where played sounds leave no trace, then turns it on and
// plays ten more than the limit: the count stops at kMaxKeptSounds instead of growing.
TEST(AudioKeptSounds, HeadlessNothingIsKeptAndAFullFrameDropsTheRest) {
    test::TestWorld t;
    ASSERT_EQ(
        t.LoadScene(R"({"objects": [{"name": "S", "components": [{"type": "AudioSource"}]}]})"),
        "");
    AudioSource& s = *t.Find("S")->GetComponent<AudioSource>();
    s.PlayOneShot({"tick", 0.1f});
    AudioSource::PlayClipAtPoint(t.world, {"tick", 0.1f}, {0, 0, 0});
    EXPECT_EQ(t.world.audio.keptCount, 0u) << "no backend takes them";
    EXPECT_TRUE(t.world.audio.kept.empty());

    t.world.audio.keepSounds = true;
    for (size_t i = 0; i < engine::AudioSettings::kMaxKeptSounds + 10; ++i)
        AudioSource::PlayClipAtPoint(t.world, {"tick", 0.1f}, {0, 0, 0});
    EXPECT_EQ(t.world.audio.keptCount, engine::AudioSettings::kMaxKeptSounds);
}

// Thirty steps move the clock by 0.5 s, so a step is 1/60 s and the one-second clip lasts 60
// steps. Steps taken while paused must not count towards them.
TEST(AudioPause, APausedWorldStopsTheSourcesClocks) {
    test::TestWorld t;
    ASSERT_EQ(t.LoadScene(R"({"objects": [{"name": "S", "components": [{"type": "AudioSource",
        "fields": {"clip": {"name": "tick", "length": 1}}}]}]})"),
              "");
    AudioSource& s = *t.Find("S")->GetComponent<AudioSource>();
    t.world.Step(30);
    EXPECT_NEAR(s.time(), 0.5f, 1e-4f);
    t.world.audio.paused = true;
    // 120 steps are two seconds, longer than the whole clip, so a clock that ran on would have
    // ended it. A source in a paused world still reports that it is playing.
    t.world.Step(120);
    EXPECT_TRUE(s.isPlaying());
    EXPECT_NEAR(s.time(), 0.5f, 1e-4f);
    t.world.audio.paused = false;
    // 30 + 29 = 59 counted steps leave the clip just short of its end; the single step after that
    // is the 60th and finishes it.
    t.world.Step(29);
    EXPECT_TRUE(s.isPlaying());
    t.world.Step(1);
    EXPECT_FALSE(s.isPlaying());
}

}  // namespace

/*
 * Steps a small world frame by frame and checks when an audio source starts, stops, wraps or keeps
 * its place, and what volume it ends up with. The fixture loads a 2 s clip that waits for Play and
 * a 1.5 s loop that starts by itself. A step is 1/60 s, so lengths become exact frame counts: 2 s
 * is 120 steps. One-shots are read back from the source, point sounds from the world's audio
 * record.
 */
#include <string>

#include <gtest/gtest.h>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "support/TestWorld.h"

namespace {

using engine::AudioSource;

class AudioSourceTest : public ::testing::Test {
protected:
    // LoadScene returns the error text, empty on success. A constructor cannot use ASSERT_EQ,
    // which returns from its function, so a failed load is reported here but the test body still
    // runs.
    AudioSourceTest() {
        EXPECT_EQ(t.LoadScene(R"({"objects": [
          {"name": "Objective", "components": [{"type": "AudioSource", "fields": {
             "clip": {"name": "objective", "length": 2}, "playOnAwake": false, "volume": 0.8}}]},
          {"name": "Forest", "components": [{"type": "AudioSource", "fields": {
             "clip": {"name": "forest", "length": 1.5}, "loop": true}}]}
        ]})"),
                  "");
    }
    // Dereferences both lookups unchecked, so the path must name a loaded object that has an
    // AudioSource.
    AudioSource& Source(const char* path) { return *t.Find(path)->GetComponent<AudioSource>(); }

    test::TestWorld t;
};

TEST_F(AudioSourceTest, ClipStopsByItselfAtItsLengthInRealTime) {
    // Scale 0 would freeze a clip that ran on scaled time. Each pass ends with the source stopped
    // at 0, ready for the next Play.
    for (float scale : {1.0f, 0.0f, 0.05f}) {
        SCOPED_TRACE(scale);
        t.world.SetTimeScale(scale);
        AudioSource& s = Source("Objective");
        s.Play();
        t.world.Step(114);  // 1.9 s
        EXPECT_TRUE(s.isPlaying());
        EXPECT_NEAR(s.time(), 1.9f, 1e-4f);
        t.world.Step(5);
        EXPECT_TRUE(s.isPlaying()) << "one frame short of 2 s";
        t.world.Step(1);
        EXPECT_FALSE(s.isPlaying());
        EXPECT_FLOAT_EQ(s.time(), 0.0f);
    }
}

TEST_F(AudioSourceTest, PausedSourceKeepsItsPlace) {
    AudioSource& s = Source("Objective");
    s.Play();
    t.world.Step(30);
    s.Pause();
    t.world.Step(300);
    EXPECT_FALSE(s.isPlaying());
    EXPECT_TRUE(s.isPaused());
    EXPECT_NEAR(s.time(), 0.5f, 1e-4f);
    s.UnPause();
    // 30 frames before the pause and 89 after make 119, one short of the clip's 120. The 300
    // paused frames count for nothing.
    t.world.Step(89);
    EXPECT_TRUE(s.isPlaying());
    t.world.Step(1);
    EXPECT_FALSE(s.isPlaying());
}

TEST_F(AudioSourceTest, LoopingSourceWrapsAndPlaysOnAwakeWhenShown) {
    AudioSource& forest = Source("Forest");
    EXPECT_TRUE(forest.isPlaying()) << "playOnAwake";
    t.world.Step(120);  // 2 s of a 1.5 s loop
    EXPECT_TRUE(forest.isPlaying());
    EXPECT_NEAR(forest.time(), 0.5f, 1e-4f);

    // Hiding the object loses the place: shown again, the loop starts from 0 and not from the 0.5
    // s it had reached.
    t.Find("Forest")->SetActive(false);
    EXPECT_FALSE(forest.isPlaying());
    t.Find("Forest")->SetActive(true);
    EXPECT_TRUE(forest.isPlaying());
    EXPECT_FLOAT_EQ(forest.time(), 0.0f);
}

// Starts both sources from its Update, once.
class Starter : public engine::Behaviour {
public:
    engine::Ref<AudioSource> a, b;
    bool done = false;
    void Update() override {
        // Without this guard Play would be called every frame, and the clip's end could not be
        // counted from a single start.
        if (done) return;
        done = true;
        a->Play();
        b->Play();
    }
};

TEST_F(AudioSourceTest, PlayFromAnUpdateStopsOnTheSameFrameWhateverTheUpdateOrder) {
    // One source updates before the starter, one after.
    auto& before = t.world.CreateGameObject("Before").AddComponent<AudioSource>();
    auto& starter = t.world.CreateGameObject("Starter").AddComponent<Starter>();
    auto& after = t.world.CreateGameObject("After").AddComponent<AudioSource>();
    for (AudioSource* s : {&before, &after}) {
        s->playOnAwake = false;
        s->clip = {"shot", 0.5f};
    }
    // Both references must be set before the first Step, because Update dereferences them
    // unchecked.
    starter.a = &before;
    starter.b = &after;
    t.world.Step(1);  // Play happens in this frame
    ASSERT_TRUE(before.isPlaying() && after.isPlaying());
    // The 0.5 s clip lasts 30 frames, and the frame that calls Play is not one of them. After 1 +
    // 29 frames only 29 have counted, so the 31st frame ends both clips.
    t.world.Step(29);
    EXPECT_TRUE(before.isPlaying());
    EXPECT_TRUE(after.isPlaying());
    t.world.Step(1);
    EXPECT_FALSE(before.isPlaying());
    EXPECT_FALSE(after.isPlaying());
}

TEST_F(AudioSourceTest, SwitchedOffSourceOrMissingClipDoesNotPlay) {
    AudioSource& s = Source("Objective");
    s.SetEnabled(false);
    s.Play();
    EXPECT_FALSE(s.isPlaying());
    EXPECT_TRUE(
        t.world.log.Contains("Cannot play the audio source on \"Objective\": it is switched off."));
    // Switched on again first, so that only the empty clip can be what keeps the second Play from
    // starting.
    s.SetEnabled(true);
    s.clip = {};
    s.Play();
    EXPECT_FALSE(s.isPlaying());
}

TEST_F(AudioSourceTest, OneShotsAndPointSoundsAreRecorded) {
    AudioSource& s = Source("Objective");
    s.PlayOneShot({"click", 0.1f}, 0.5f);
    s.PlayOneShot({"click2", 0.1f});
    // An empty clip is ignored: the count stays at 2 and "click2" stays the last one-shot. Its
    // volume is the source's 0.8, as the call gave no scale of its own.
    s.PlayOneShot({});
    EXPECT_EQ(s.oneShotCount(), 2);
    EXPECT_EQ(s.lastOneShot(), "click2");
    EXPECT_FLOAT_EQ(s.lastOneShotVolume(), 0.8f);
    EXPECT_FALSE(s.isPlaying()) << "one-shots do not start the source's own clip";

    AudioSource::PlayClipAtPoint(t.world, {"wood_hit", 0.3f}, {1, 2, 3}, 0.7f, 1.0f, 1.0f, 3.0f,
                                 500.0f);
    EXPECT_EQ(t.world.audio.pointSoundCount, 1);
    EXPECT_EQ(t.world.audio.lastPointSound.clip, "wood_hit");
    EXPECT_EQ(t.world.audio.lastPointSound.position, glm::vec3(1, 2, 3));
    EXPECT_FLOAT_EQ(t.world.audio.lastPointSound.volume, 0.7f);
    EXPECT_FLOAT_EQ(t.world.audio.lastPointSound.minDistance, 3.0f);
}

TEST_F(AudioSourceTest, MasterVolumeScalesSourcesAndOutlivesTheScene) {
    AudioSource& s = Source("Objective");
    engine::audio::SetMasterVolume(t.world, 0.5f);
    // The source's 0.8 times the master's 0.5. Mute then brings the product to 0, and a master of
    // 1.5 is held to 1.
    EXPECT_FLOAT_EQ(s.effectiveVolume(), 0.4f);
    s.mute = true;
    EXPECT_FLOAT_EQ(s.effectiveVolume(), 0.0f);
    engine::audio::SetMasterVolume(t.world, 1.5f);
    EXPECT_FLOAT_EQ(engine::audio::MasterVolume(t.world), 1.0f);
    engine::audio::SetMasterVolume(t.world, 0.25f);

    // The new source sets no volume, so its effective volume of 0.25 is the master volume alone,
    // carried over from before the load.
    ASSERT_EQ(t.LoadScene(R"({"objects": [{"name": "Camera", "components": [
        {"type": "AudioListener"}, {"type": "AudioSource"}]}]})"),
              "");
    EXPECT_FLOAT_EQ(engine::audio::MasterVolume(t.world), 0.25f);
    EXPECT_FLOAT_EQ(t.Find("Camera")->GetComponent<AudioSource>()->effectiveVolume(), 0.25f);
}

TEST(AudioClipContentTest, ClipNeedsAName) {
    test::TestWorld t;
    std::string error = t.LoadScene(R"({"objects": [{"name": "S", "components": [
        {"type": "AudioSource", "fields": {"clip": {"length": 2}}}]}]})",
                                    "bad.json");
    EXPECT_NE(error.find("bad.json: S: clip.name: required field is missing"), std::string::npos)
        << error;
}

}  // namespace

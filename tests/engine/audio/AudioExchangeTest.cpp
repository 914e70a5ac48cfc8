/*
 * Checks the hand-over of audio frames between two threads, first step by step on one thread, then
 * with a producer and a consumer running at once. The producer fills a frame, Publish takes its
 * contents and gives it back empty for refilling, and Take yields the newest frame once, then
 * null. Frame contents follow from a single number, so a frame mixed from two hand-overs shows up
 * as a mismatch.
 */
#include <atomic>
#include <thread>

#include <gtest/gtest.h>

#include "engine/audio/AudioExchange.h"
#include "engine/audio/SoundSynth.h"

namespace {

using engine::AudioExchange;
using engine::AudioFrame;

// Key 2 with one shot gives master volume 0.02, one voice keyed 2 and a shot of volume 20, so each
// value tells which frame it came from.
AudioFrame Frame(uint64_t key, int shots, const engine::ClipSamples* clip) {
    AudioFrame f;
    f.masterVolume = static_cast<float>(key) / 100.0f;
    engine::VoiceCommand v;
    v.key = key;
    v.clip = clip;
    f.voices.push_back(v);
    for (int i = 0; i < shots; ++i) {
        engine::ShotCommand s;
        s.clip = clip;
        s.volume = static_cast<float>(key * 10 + i);
        f.shots.push_back(s);
    }
    return f;
}

TEST(AudioExchange, TheNewestFrameIsTakenOnceAndNoOneShotIsLost) {
    engine::ClipSamples clip;
    AudioExchange ex;
    EXPECT_EQ(ex.Take(), nullptr) << "nothing handed over yet";

    AudioFrame a = Frame(1, 2, &clip);
    ex.Publish(a);
    EXPECT_TRUE(a.voices.empty() && a.shots.empty()) << "handed back empty";
    EXPECT_GE(a.voices.capacity(), AudioFrame::kMaxVoices) << "with its room";
    // The audio thread misses a frame: the sources are the newest, the
    // one-shots of both frames wait in order.
    AudioFrame b = Frame(2, 1, &clip);
    ex.Publish(b);
    const AudioFrame* got = ex.Take();
    ASSERT_NE(got, nullptr);
    ASSERT_EQ(got->voices.size(), 1u);
    EXPECT_EQ(got->voices[0].key, 2u);
    EXPECT_FLOAT_EQ(got->masterVolume, 0.02f);
    ASSERT_EQ(got->shots.size(), 3u);
    EXPECT_EQ(got->shots[0].volume, 10.0f);
    EXPECT_EQ(got->shots[1].volume, 11.0f);
    EXPECT_EQ(got->shots[2].volume, 20.0f);
    EXPECT_EQ(ex.Take(), nullptr) << "taken once";
    EXPECT_FALSE(ex.pending());
}

TEST(AudioExchange, FramesCrossBetweenThreadsWhole) {
    // Every frame the game thread hands over carries its number in each
    // field; whatever the audio thread takes must be one frame, not a mix.
    engine::ClipSamples clip;
    AudioExchange ex;
    std::atomic<bool> done{false};
    std::atomic<int> torn{0}, taken{0};
    std::thread audio([&] {
        // Checking pending() as well lets the last frame still be taken when done is set before
        // this thread gets to it.
        while (!done.load() || ex.pending()) {
            if (const AudioFrame* f = ex.Take()) {
                ++taken;
                const uint64_t key = f->voices.empty() ? 0 : f->voices[0].key;
                for (const auto& v : f->voices)
                    if (v.key != key) ++torn;
                // Exact comparison holds because both threads compute the same float expression
                // from the same number.
                if (f->masterVolume != static_cast<float>(key) / 100.0f) ++torn;
            }
        }
    });
    AudioFrame f;
    for (uint64_t n = 1; n <= 20000; ++n) {
        const float master = static_cast<float>(n) / 100.0f;
        f.masterVolume = master;
        for (int i = 0; i < 8; ++i) {
            engine::VoiceCommand v;
            v.key = n;
            v.clip = &clip;
            f.voices.push_back(v);
        }
        // The next round relies on f coming back empty; otherwise its voices would pile up under
        // older keys.
        ex.Publish(f);
        if (n % 64 == 0) std::this_thread::yield();
    }
    done = true;
    audio.join();
    EXPECT_EQ(torn.load(), 0);
    EXPECT_GT(taken.load(), 0);
}

}  // namespace

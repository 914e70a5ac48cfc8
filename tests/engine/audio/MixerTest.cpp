// The mixer as the audio thread runs it, driven block by block and read
// back sample by sample: no device is needed.
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/AudioFrame.h"
#include "engine/audio/Mixer.h"
#include "engine/audio/SoundSynth.h"

namespace {

using engine::AudioFrame;
using engine::ClipSamples;
using engine::Mixer;
using engine::ShotCommand;
using engine::VoiceCommand;

// A clip whose every sample differs, so a misplaced read shows.
ClipSamples Ramp(size_t n, bool loops = false) {
    ClipSamples c;
    c.name = "ramp";
    c.loops = loops;
    c.samples.resize(n);
    for (size_t i = 0; i < n; ++i) c.samples[i] = 0.1f + 0.8f * static_cast<float>(i) / n;
    return c;
}

// What a capturing backend hears: the mixer's output, block after block.
struct Capture {
    Mixer mixer;
    std::vector<float> out;  // interleaved left, right

    void Run(int frames, int block = 480) {
        std::vector<float> buffer(static_cast<size_t>(2 * block));
        while (frames > 0) {
            const int n = std::min(frames, block);
            mixer.Mix(buffer.data(), n);
            out.insert(out.end(), buffer.begin(), buffer.begin() + 2 * n);
            frames -= n;
        }
    }
    float Left(size_t i) const { return out[2 * i]; }
    float Right(size_t i) const { return out[2 * i + 1]; }
    double Energy(size_t from, size_t to, int channel) const {
        double e = 0.0;
        for (size_t i = from; i < to; ++i) e += out[2 * i + channel] * out[2 * i + channel];
        return e;
    }
};

// The camera at the origin looking along +z, so +x is its right.
AudioFrame ListenerFrame() {
    AudioFrame f;
    f.hasListener = true;
    f.listenerPosition = {0, 0, 0};
    f.listenerRight = {1, 0, 0};
    return f;
}

VoiceCommand Source(const ClipSamples& clip, uint64_t key = 1) {
    VoiceCommand v;
    v.key = key;
    v.serial = 1;
    v.clip = &clip;
    return v;
}

TEST(Mixer, ASourceHeardFromItsSideOfTheCamera) {
    const ClipSamples clip = Ramp(48000);
    struct Case {
        const char* name;
        glm::vec3 position;
        glm::vec3 listenerRight;
        int louder;  // 0 left, 1 right
    } cases[] = {
        {"left of the camera", {-5, 0, 2}, {1, 0, 0}, 0},
        {"right of the camera", {5, 0, 2}, {1, 0, 0}, 1},
        // The camera turned round (right is -x): the same point is now on its right.
        {"left of the world, the camera turned", {-5, 0, 2}, {-1, 0, 0}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Capture cap;
        AudioFrame f = ListenerFrame();
        f.listenerRight = c.listenerRight;
        VoiceCommand v = Source(clip);
        v.place.position = c.position;
        v.place.spatialBlend = 1.0f;
        f.voices.push_back(v);
        cap.mixer.Apply(f);
        cap.Run(4800);
        const double louder = cap.Energy(0, 4800, c.louder);
        const double quieter = cap.Energy(0, 4800, 1 - c.louder);
        EXPECT_GT(louder, 0.0);
        EXPECT_GT(louder, 4.0 * quieter);
    }
}

TEST(Mixer, AFlatSourceIsEvenAndAPositionalOneFallsOffWithDistance) {
    const ClipSamples clip = Ramp(4800);
    auto gains = [&](float spatial, glm::vec3 at, float& l, float& r) {
        Mixer m;
        AudioFrame f = ListenerFrame();
        m.Apply(f);
        engine::SoundPlacement p;
        p.position = at;
        p.spatialBlend = spatial;
        p.minDistance = 2.0f;
        p.maxDistance = 16.0f;
        m.Gains(p, 1.0f, l, r);
    };
    float l = 0, r = 0;
    gains(0.0f, {-30, 0, 0}, l, r);
    EXPECT_EQ(l, 1.0f);
    EXPECT_EQ(r, 1.0f);
    // Straight ahead: both channels alike; doubling the distance halves them,
    // up to maxDistance and no further.
    const float expected[][2] = {{1, 1.0f},  {2, 1.0f},    {4, 0.5f},
                                 {8, 0.25f}, {16, 0.125f}, {64, 0.125f}};
    for (const auto& e : expected) {
        SCOPED_TRACE(e[0]);
        gains(1.0f, {0, 0, e[0]}, l, r);
        EXPECT_FLOAT_EQ(l, e[1]);
        EXPECT_FLOAT_EQ(r, e[1]);
    }
}

TEST(Mixer, NoVolumeOrNoMasterVolumeIsSilence) {
    const ClipSamples clip = Ramp(4800);
    struct Case {
        float volume;
        float master;
    } cases[] = {{0.0f, 1.0f}, {1.0f, 0.0f}, {0.0f, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "volume " << c.volume << " master " << c.master);
        Capture cap;
        AudioFrame f = ListenerFrame();
        f.masterVolume = c.master;
        VoiceCommand v = Source(clip);
        v.volume = c.volume;
        v.loop = true;
        f.voices.push_back(v);
        ShotCommand shot;
        shot.clip = &clip;
        shot.volume = c.volume;
        f.shots.push_back(shot);
        cap.mixer.Apply(f);
        cap.Run(9600);
        for (float s : cap.out) ASSERT_EQ(s, 0.0f);
    }
}

TEST(Mixer, TurningTheMasterDownSilencesSoundsAlreadyUnderWay) {
    const ClipSamples clip = Ramp(48000);
    Capture cap;
    AudioFrame f = ListenerFrame();
    f.voices.push_back(Source(clip));
    ShotCommand shot;
    shot.clip = &clip;
    f.shots.push_back(shot);
    cap.mixer.Apply(f);
    cap.Run(480, 480);
    f.shots.clear();
    f.masterVolume = 0.0f;
    cap.mixer.Apply(f);
    cap.Run(480, 480);  // ramps down
    EXPECT_GT(cap.Left(480), 1.5f * clip.samples[480]) << "both still heard as the ramp starts";
    cap.Run(960, 480);
    for (size_t i = 960; i < 1920; ++i) ASSERT_EQ(cap.Left(i), 0.0f) << i;
}

TEST(Mixer, ALoopingClipRunsOnAcrossItsEndToTheSample) {
    const ClipSamples clip = Ramp(1000, true);
    Capture cap;
    AudioFrame f = ListenerFrame();
    VoiceCommand v = Source(clip);
    v.loop = true;
    v.volume = 0.5f;
    f.voices.push_back(v);
    cap.mixer.Apply(f);
    // Blocks that do not divide the clip, so the seam falls inside them.
    for (int block = 0; block < 14; ++block) {
        cap.Run(256, 256);
        cap.mixer.Apply(f);  // the game's next frame: the same source playing on
    }
    ASSERT_EQ(cap.out.size(), 2u * 14 * 256);
    for (size_t i = 0; i < 14 * 256; ++i) {
        ASSERT_EQ(cap.Left(i), clip.samples[i % 1000] * 0.5f) << "frame " << i;
        ASSERT_EQ(cap.Right(i), clip.samples[i % 1000] * 0.5f) << "frame " << i;
    }
}

TEST(Mixer, APausedSourceResumesWhereItStopped) {
    const ClipSamples clip = Ramp(48000);
    Capture cap;
    AudioFrame f = ListenerFrame();
    f.voices.push_back(Source(clip));
    cap.mixer.Apply(f);
    cap.Run(1000, 500);
    f.voices[0].paused = true;
    cap.mixer.Apply(f);
    cap.Run(5000, 500);
    for (size_t i = 1000; i < 6000; ++i) ASSERT_EQ(cap.Left(i), 0.0f) << "paused, frame " << i;
    f.voices[0].paused = false;
    cap.mixer.Apply(f);
    cap.Run(500, 500);
    for (size_t i = 0; i < 500; ++i) ASSERT_EQ(cap.Left(6000 + i), clip.samples[1000 + i]) << i;
}

TEST(Mixer, PlayedAgainStartsOverAndAPitchOfTwoPlaysTwiceAsFast) {
    const ClipSamples clip = Ramp(1000);
    Capture cap;
    AudioFrame f = ListenerFrame();
    f.voices.push_back(Source(clip));
    cap.mixer.Apply(f);
    cap.Run(300, 300);
    f.voices[0].serial = 2;  // Play() again
    f.voices[0].pitch = 2.0f;
    cap.mixer.Apply(f);
    cap.Run(600, 300);
    for (size_t i = 0; i < 500; ++i) ASSERT_EQ(cap.Left(300 + i), clip.samples[2 * i]) << i;
    // Played out, it stays silent while its source still says it plays.
    for (size_t i = 800; i < 900; ++i) ASSERT_EQ(cap.Left(i), 0.0f) << i;
    cap.mixer.Apply(f);
    cap.Run(2000);
    for (size_t i = 900; i < 2900; ++i) ASSERT_EQ(cap.Left(i), 0.0f) << i;
    EXPECT_EQ(cap.mixer.soundingVoices(), 0);
}

TEST(Mixer, AStoppedSourceFadesOutOverOneBlockAndOneShotsPlayOut) {
    const ClipSamples clip = Ramp(48000, true);
    const ClipSamples shotClip = Ramp(700);
    Capture cap;
    AudioFrame f = ListenerFrame();
    VoiceCommand v = Source(clip);
    v.loop = true;
    f.voices.push_back(v);
    ShotCommand shot;
    shot.clip = &shotClip;
    shot.volume = 0.25f;
    f.shots.push_back(shot);
    cap.mixer.Apply(f);
    cap.Run(480, 480);
    f.voices.clear();  // the source stopped
    f.shots.clear();   // and the shot is not played again
    cap.mixer.Apply(f);
    cap.Run(480, 480);
    cap.Run(480, 480);
    // The first block after the stop ramps down instead of cutting off.
    EXPECT_GT(cap.Left(480), 0.9f * (clip.samples[480] + 0.25f * shotClip.samples[480]));
    EXPECT_LT(std::fabs(cap.Left(959) - 0.25f * (959 < 700 ? shotClip.samples[959] : 0.0f)), 0.01f);
    // The shot went on to its end, alone, and nothing is heard after it.
    for (size_t i = 960; i < 1440; ++i) ASSERT_EQ(cap.Left(i), 0.0f) << i;
    EXPECT_EQ(cap.mixer.soundingVoices(), 0);
}

TEST(Mixer, APausedWorldIsSilentAndHoldsEveryPlace) {
    const ClipSamples clip = Ramp(48000);
    Capture cap;
    AudioFrame f = ListenerFrame();
    f.voices.push_back(Source(clip));
    cap.mixer.Apply(f);
    cap.Run(200, 200);
    f.paused = true;
    cap.mixer.Apply(f);
    cap.Run(2000);
    for (size_t i = 200; i < 2200; ++i) ASSERT_EQ(cap.Left(i), 0.0f) << i;
    f.paused = false;
    cap.mixer.Apply(f);
    cap.Run(100, 100);
    EXPECT_EQ(cap.Left(2200), clip.samples[200]);
}

TEST(Mixer, TheMixIsClampedToFullScale) {
    ClipSamples loud;
    loud.samples.assign(480, 0.9f);
    Capture cap;
    AudioFrame f = ListenerFrame();
    for (uint64_t k = 1; k <= 4; ++k) f.voices.push_back(Source(loud, k));
    cap.mixer.Apply(f);
    cap.Run(480);
    for (float s : cap.out) ASSERT_EQ(s, 1.0f);
}

}  // namespace

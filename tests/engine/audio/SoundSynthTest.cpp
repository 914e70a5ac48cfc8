/*
 * Turns sound recipes into samples and checks the result by measurement: where the peak lies, how
 * much energy is left in the tail, how large the step across a loop's ends is. Several tests run
 * over every recipe in the shipped sounds.json, so a sound added there is checked without a new
 * test. The rest build recipes by hand, to compare two variants or to push values out of range.
 * The last two cover the bank, which maps names to recipes and makes each clip when it is first
 * asked for.
 */
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/SoundBank.h"
#include "engine/audio/SoundSynth.h"

namespace {

using engine::ClipSamples;
using engine::SoundKind;
using engine::SoundRecipe;

const std::string kShippedSounds = std::string(LONGSHOT_TEST_CONTENT_DIR) + "/sounds.json";

// Loads the shipped file on the first call and hands the same bank to each later one. A failed
// load is therefore reported once, in whichever test asks first. A bank left empty makes the loops
// over its recipes run zero times, which the shot and loop counts in the tests below turn into
// failures.
engine::SoundBank& Shipped() {
    static engine::SoundBank bank;
    static const bool loaded = [] {
        std::string error;
        const bool ok = bank.LoadFile(kShippedSounds, error);
        EXPECT_TRUE(ok) << error;
        return ok;
    }();
    (void)loaded;
    return bank;
}

// Index of the sample with the largest magnitude, the first one if several tie. It gives 0 for an
// empty vector, so check for samples before indexing with it.
size_t PeakAt(const std::vector<float>& s) {
    size_t at = 0;
    for (size_t i = 0; i < s.size(); ++i)
        if (std::fabs(s[i]) > std::fabs(s[at])) at = i;
    return at;
}

TEST(SoundSynth, TheSameRecipeGivesTheSameSamplesAndTheSeedTheNoise) {
    for (const SoundRecipe& r : Shipped().recipes()) {
        SCOPED_TRACE(r.name);
        const ClipSamples a = engine::SynthesizeSound(r);
        const ClipSamples b = engine::SynthesizeSound(r);
        ASSERT_FALSE(a.samples.empty());
        ASSERT_EQ(a.samples, b.samples);
        // Every kind but the chime draws on its noise.
        if (r.kind == SoundKind::Chime) continue;
        SoundRecipe other = r;
        // The seed is the one field changed, so a difference in the samples can only come from the
        // noise.
        other.seed = r.seed + 1;
        EXPECT_NE(engine::SynthesizeSound(other).samples, a.samples);
    }
}

TEST(SoundSynth, EveryGunshotPeaksInItsFirstTwentyMilliseconds) {
    int shots = 0;
    for (const SoundRecipe& r : Shipped().recipes()) {
        if (r.kind != SoundKind::Gunshot) continue;
        SCOPED_TRACE(r.name);
        ++shots;
        const ClipSamples c = engine::SynthesizeSound(r);
        const size_t peak = PeakAt(c.samples);
        // Index over rate gives seconds. At a rate of 48000, for example, a peak at sample 959
        // passes and one at 960 is exactly 0.020 and fails.
        EXPECT_LT(static_cast<double>(peak) / c.sampleRate, 0.020);
        EXPECT_NEAR(std::fabs(c.samples[peak]), r.gain, 1e-5f) << "scaled to its gain";
        // A shot is a burst that dies away: its last tenth is far quieter.
        float tail = 0.0f;
        // Multiplying before dividing keeps the start exact for sizes that are not multiples of
        // ten: 1005 samples start at 904, where 1005 / 10 * 9 would give 900.
        for (size_t i = c.samples.size() * 9 / 10; i < c.samples.size(); ++i)
            tail = std::max(tail, std::fabs(c.samples[i]));
        EXPECT_LT(tail, 0.1f * r.gain);
    }
    // Twelve guns in two versions make 24, which leaves at least two shots for the enemies. As a
    // lower bound it lets more guns be added.
    EXPECT_GE(shots, 26) << "each of the twelve guns, plain and silenced, and the enemies'";
}

TEST(SoundSynth, ASilencedShotIsShorterAndSofterThanThePlainOne) {
    SoundRecipe plain;
    plain.kind = SoundKind::Gunshot;
    plain.length = 0.8f;
    SoundRecipe silenced = plain;
    silenced.silenced = true;
    // Sums squares from the given second to the end, skipping the initial burst. It is a total and
    // not an average, so a shorter clip also counts as quieter, and one that ends before that
    // second gives 0.
    auto energyAfter = [](const ClipSamples& c, double seconds) {
        double e = 0.0;
        for (size_t i = static_cast<size_t>(seconds * c.sampleRate); i < c.samples.size(); ++i)
            e += c.samples[i] * c.samples[i];
        return e;
    };
    const ClipSamples p = engine::SynthesizeSound(plain);
    const ClipSamples s = engine::SynthesizeSound(silenced);
    // Scaled to the same peak, the silenced shot's noise tail is a fraction of the plain one's.
    EXPECT_LT(energyAfter(s, 0.05), 0.2 * energyAfter(p, 0.05));
}

TEST(SoundSynth, LoopsMeetThemselvesWithoutASeam) {
    int loops = 0;
    for (const SoundRecipe& r : Shipped().recipes()) {
        if (!r.Loops()) continue;
        SCOPED_TRACE(r.name);
        ++loops;
        const ClipSamples c = engine::SynthesizeSound(r);
        ASSERT_TRUE(c.loops);
        ASSERT_GT(c.samples.size(), 1000u);
        // The step from the last sample to the first is no bigger than the
        // steps inside the clip (a seam would stand out as the largest).
        float largest = 0.0f;
        for (size_t i = 1; i < c.samples.size(); ++i)
            largest = std::max(largest, std::fabs(c.samples[i] - c.samples[i - 1]));
        EXPECT_LE(std::fabs(c.samples.front() - c.samples.back()), largest);
    }
    // An exact count: adding or removing a looping recipe in the shipped file means changing this
    // number too.
    EXPECT_EQ(loops, 5) << "rotor, heartbeat, forest, city and the menu music";
}

TEST(SoundSynth, ValuesOutOfRangeAreBroughtIntoRange) {
    struct Case {
        const char* name;
        SoundRecipe recipe;
        double seconds;
    };
    auto recipe = [](SoundKind kind, float length) {
        SoundRecipe r;
        r.kind = kind;
        r.length = length;
        return r;
    };
    Case cases[] = {
        {"very long", recipe(SoundKind::Gunshot, 1e9f), 30.0},
        {"negative length: the kind's own", recipe(SoundKind::Impact, -3.0f), 0.4},
        {"tiny", recipe(SoundKind::Click, 1e-6f), 0.01},
    };
    // These fields go out of range on top of the length, which the helper lambda sets. The
    // expected seconds stay the same, so neither a huge frequency, a negative decay nor a huge
    // count may change how long the clip is.
    cases[1].recipe.bodyFreq = 1e7f;
    cases[1].recipe.ringDecay = -1.0f;
    cases[2].recipe.count = 100000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ClipSamples s = engine::SynthesizeSound(c.recipe);
        EXPECT_NEAR(s.seconds(), c.seconds, 1e-3);
        for (float v : s.samples) ASSERT_TRUE(std::isfinite(v) && std::fabs(v) <= 1.0f);
    }
    // Music gets its length from its notes and rate. No length is set here, and three notes at
    // rate 120 come to three bars of 2 s.
    SoundRecipe music;
    music.kind = SoundKind::Music;
    music.rate = 120.0f;
    music.notes = {60, 65, 67};
    EXPECT_NEAR(engine::SynthesizeSound(music).seconds(), 6.0, 1e-3) << "whole bars: 3 × 2 s";
}

TEST(SoundBank, AClipIsMadeOnceAndAnUnknownNameIsNone) {
    engine::SoundBank bank;
    std::string error;
    ASSERT_TRUE(bank.LoadText(
        R"({"sounds": [{"name": "a", "kind": "Click"}, {"name": "b", "kind": "Impact",
            "surface": "Metal"}]})",
        "s.json", error))
        << error;
    EXPECT_EQ(bank.madeCount(), 0u) << "nothing made before it is asked for";
    const ClipSamples* a = bank.Get("a");
    ASSERT_NE(a, nullptr);
    // The second Get returns the same clip without making another, so the count stays at 1.
    // MakeAll then makes only "b".
    EXPECT_EQ(bank.Get("a"), a);
    EXPECT_EQ(bank.madeCount(), 1u);
    EXPECT_EQ(bank.Get("c"), nullptr);
    bank.MakeAll();
    EXPECT_EQ(bank.madeCount(), 2u);
    // The address matters because the mixer's voice and shot commands point at a clip instead of
    // holding its samples.
    EXPECT_EQ(bank.Get("a"), a) << "made clips stay where they are";
}

// Loading is all or nothing. In the duplicate case the first "x" is valid by itself, yet no recipe
// "x" may be found afterwards, while "a" from the earlier good load stays.
TEST(SoundBank, ABadFileIsRefusedWithOneLineAndTheBankKeepsItsRecipes) {
    engine::SoundBank bank;
    std::string error;
    ASSERT_TRUE(bank.LoadText(R"({"sounds": [{"name": "a", "kind": "Click"}]})", "s.json", error));
    struct Case {
        const char* text;
        const char* line;
    } cases[] = {
        {R"({"sounds": [{"name": "x", "kind": "Kazoo"}]})",
         "bad.json: (file): sounds[0].kind: unknown value \"Kazoo\""},
        {R"({"sounds": [{"name": "x", "kind": "Click", "bodyFrequency": 3}]})",
         "bad.json: (file): sounds[0].bodyFrequency: unknown field"},
        {R"({"sounds": [{"kind": "Click"}]})",
         "bad.json: (file): sounds[0].name: required field is missing"},
        {R"({"sounds": [{"name": "x", "kind": "Click"}, {"name": "x", "kind": "Chime"}]})",
         "bad.json: sounds[1].name: \"x\" is given twice; each sound needs a name of its own"},
        {R"({"sounds": )", "bad.json: (file): malformed JSON"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_FALSE(bank.LoadText(c.text, "bad.json", error));
        EXPECT_NE(error.find(c.line), std::string::npos) << error;
        EXPECT_NE(bank.Recipe("a"), nullptr);
        EXPECT_EQ(bank.Recipe("x"), nullptr);
    }
}

}  // namespace

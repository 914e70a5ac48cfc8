/*
 * Computes a clip's samples from a recipe. SynthesizeSound brings the recipe into range, sizes a
 * silent Track, runs the generator for the kind, then fades the end of a one-shot and scales the
 * peak to the gain. Generators add layers into that one Track through a few shared voices (tones,
 * filtered noise, struck modes), so layer levels set the balance and not the final loudness. The
 * random layers draw from one Rng in turn, so adding or moving a draw changes the noise that
 * follows it.
 */
#include "engine/audio/SoundSynth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <initializer_list>

namespace engine {

namespace {

constexpr double kTwoPi = 6.283185307179586;
// An exponential envelope is lost under the rest after this many time constants (-60 dB).
constexpr float kLife = 7.0f;

// The recipe's own noise: splitmix64, so a seed means the same numbers on
// every machine.
class Rng {
public:
    // The seed is widened before 1 is added, so the largest seed does not wrap to 0, and seed 0
    // still starts from a nonzero state.
    explicit Rng(uint32_t seed)
        : state_(0x9E3779B97F4A7C15ull * (static_cast<uint64_t>(seed) + 1)) {}
    // The state steps by an odd constant and unsigned overflow wraps by definition, so the
    // sequence runs through all 2^64 states before it repeats.
    uint64_t Next() {
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Keeps the top 24 bits, which a float holds exactly. The largest result is 16777215 /
    // 16777216, so rounding never yields 1.
    float Uniform() { return static_cast<float>(Next() >> 40) * (1.0f / 16777216.0f); }  // [0, 1)
    float Bipolar() { return Uniform() * 2.0f - 1.0f; }
    float Range(float a, float b) { return a + (b - a) * Uniform(); }

private:
    uint64_t state_;
};

// One-pole low-pass; the high-pass is what it leaves out.
class OnePole {
public:
    OnePole(float corner, int rate) {
        // The corner is held below half the sample rate. At 48000 Hz a corner of 2500 Hz gives a_
        // = 1 - exp(-0.327), about 0.28: the output moves 28% of the way to the input per sample.
        const float c = std::clamp(corner, 1.0f, 0.45f * static_cast<float>(rate));
        a_ = 1.0f - std::exp(-static_cast<float>(kTwoPi) * c / static_cast<float>(rate));
    }
    // y_ carries over from sample to sample, so one filter serves one continuous stream. High
    // steps the same state through Low; a sample must go through one of the two, once.
    float Low(float x) { return y_ += a_ * (x - y_); }
    float High(float x) { return x - Low(x); }

private:
    float a_ = 1.0f;
    float y_ = 0.0f;
};

// A band-pass biquad with 0 dB at its centre.
class Band {
public:
    // A larger q narrows the band; its floor of 0.1 keeps alpha finite. Coefficients are divided
    // by a0 here so that Run needs no division.
    Band(float centre, float q, int rate) {
        const double w =
            kTwoPi * std::clamp(centre, 20.0f, 0.45f * static_cast<float>(rate)) / rate;
        const double alpha = std::sin(w) / (2.0 * std::max(q, 0.1f));
        const double a0 = 1.0 + alpha;
        b0_ = static_cast<float>(alpha / a0);
        b2_ = -b0_;
        a1_ = static_cast<float>(-2.0 * std::cos(w) / a0);
        a2_ = static_cast<float>((1.0 - alpha) / a0);
    }
    float Run(float x) {
        // The x1_ term is absent because its coefficient is zero in this band-pass form; x1_ is
        // kept only to become x2_ on the next call.
        const float y = b0_ * x + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
        // Older values shift first. Storing x or y before the shift would lose the sample that has
        // to move back one place.
        x2_ = x1_;
        x1_ = x;
        y2_ = y1_;
        y1_ = y;
        return y;
    }

private:
    float b0_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
    float x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

// The envelope at a free time t, for loops that need t anyway. With attack 0.01 and decay 0.25, t
// = 0.005 gives 0.5 * exp(-0.02), about 0.49. The decay must not be zero.
float Envelope(float t, float attack, float decay) {
    const float rise = attack > 0.0f && t < attack ? t / attack : 1.0f;
    return rise * std::exp(-t / decay);
}

// Twelve notes double the frequency: 69 is 440 Hz, 81 is 880 Hz and 57 is 220 Hz. Fractions of a
// note work too.
float NoteHz(float note) {
    return 440.0f * std::pow(2.0f, (note - 69.0f) / 12.0f);
}

// The samples being made. A looping clip wraps what runs past its end into
// its start, so a tail rings on across the seam.
class Track {
public:
    // Length and the rate clamp in SynthesizeSound leave at least 80 samples here, so generators
    // may divide by the clip's duration.
    Track(int rate, float seconds, bool wrap)
        : rate(rate), wrap(wrap), samples(static_cast<size_t>(std::lround(seconds * rate)), 0.0f) {}

    long At(float seconds) const { return std::lround(seconds * static_cast<float>(rate)); }
    // How many samples from `start` a sound of `seconds` may write.
    long Span(long start, float seconds) const {
        const long n = static_cast<long>(samples.size());
        const long want = std::lround(seconds * static_cast<float>(rate)) + 1;
        // A looping clip allows at most one full turn, so a sound never lands on itself. Otherwise
        // only the room after start counts, down to 0 when start lies past the end. With 48000
        // samples, start 47000 and 4801 wanted, a one-shot writes 1000; a loop writes all 4801,
        // the last 3801 of them at the front.
        return wrap ? std::min(want, n) : std::clamp(n - start, 0L, want);
    }
    void Add(long i, float v) {
        const long n = static_cast<long>(samples.size());
        // An empty track would make the remainder below divide by zero.
        if (n == 0) return;
        if (wrap) {
            i %= n;
            // The remainder keeps the sign of i, so -1 in a track of 100 stays -1 and becomes 99
            // here.
            if (i < 0) i += n;
        } else if (i < 0 || i >= n) {
            return;
        }
        samples[static_cast<size_t>(i)] += v;
    }
    float Time(long k) const { return static_cast<float>(k) / static_cast<float>(rate); }

    int rate;
    bool wrap;
    std::vector<float> samples;
};

// An envelope stepped sample by sample: a linear rise over `attack`, then
// an exponential fall with time constant `decay` (from the start).
class Decay {
public:
    // Turns times into per-sample steps, so Next needs no exp call. A decay of 0.1 s at 48000 Hz
    // multiplies by exp(-1/4800), which reaches 0.37 after 4800 samples. Doubles keep the repeated
    // product from drifting. With no attack the rise starts complete; otherwise the first value is
    // 0.
    Decay(float attack, float decay, int rate)
        : fall_(std::exp(-1.0 / (static_cast<double>(decay) * rate))),
          riseStep_(attack > 0.0f ? 1.0 / (static_cast<double>(attack) * rate) : 1.0),
          rise_(attack > 0.0f ? 0.0 : 1.0) {}
    float Next() {
        // rise_ goes on growing after the attack, so it is capped on reading.
        const double v = std::min(rise_, 1.0) * level_;
        rise_ += riseStep_;
        level_ *= fall_;
        return static_cast<float>(v);
    }

private:
    double fall_;
    double riseStep_;
    double rise_;
    double level_ = 1.0;
};

// A sine whose pitch falls from `from` to `to` with time constant `sweep`.
void Tone(Track& tr, float at, float from, float to, float sweep, float attack, float decay,
          float level) {
    const long start = tr.At(at);
    // The voice stops after its attack plus seven decay times, so a long clip costs no work for a
    // short sound.
    const long n = tr.Span(start, attack + decay * kLife);
    const double nyquist = 0.45 * tr.rate;
    Decay env(attack, decay, tr.rate);
    // Exact equality is meant: callers that want a steady pitch pass the same value twice.
    if (from == to) {
        // A steady pitch: the sine by rotation, no call per sample.
        const double w = kTwoPi * std::min(static_cast<double>(to), nyquist) / tr.rate;
        // Uses sin(w(n+1)) = 2 cos(w) sin(wn) - sin(w(n-1)), with s2 as the sample being written.
        // At a quarter of the sample rate k is 0 and the output runs 0, 1, 0, -1.
        const double k = 2.0 * std::cos(w);
        double s1 = std::sin(w), s2 = 0.0;  // sin(w n) at n = 1 and n = 0
        for (long i = 0; i < n; ++i) {
            tr.Add(start + i, level * env.Next() * static_cast<float>(s2));
            const double s0 = k * s1 - s2;
            s2 = s1;
            s1 = s0;
        }
        return;
    }
    // The floor on sweep avoids a division by zero; a sweep that short is practically a jump to
    // the end pitch.
    const double glideStep =
        std::exp(-1.0 / (std::max(static_cast<double>(sweep), 1e-4) * tr.rate));
    double glide = 1.0;
    double phase = 0.0;
    for (long i = 0; i < n; ++i) {
        // From 330 to 110 Hz with a sweep of 0.012 s, the pitch after 0.012 s is 110 + 220 * 0.37,
        // about 191 Hz. A target above the start glides upward by the same formula.
        const double f = std::min(to + (from - to) * glide, nyquist);
        glide *= glideStep;
        // Phase is summed step by step because the frequency changes. Taking the sine of frequency
        // times elapsed time would bend the wave wrongly during the glide.
        phase += kTwoPi * f / tr.rate;
        tr.Add(start + i, level * env.Next() * static_cast<float>(std::sin(phase)));
    }
}

// Noise through an optional high-pass (`lowCut`) and two-pole low-pass
// (`highCut`); 0 leaves a filter out.
void Noise(Track& tr, Rng& rng, float at, float attack, float decay, float level, float lowCut,
           float highCut) {
    const long start = tr.At(at);
    const long n = tr.Span(start, attack + decay * kLife);
    // The corner of 1 Hz only gives an unused filter a valid value; the tests in the loop decide
    // whether it is applied.
    OnePole hp(lowCut > 0.0f ? lowCut : 1.0f, tr.rate);
    OnePole lp1(highCut > 0.0f ? highCut : 1.0f, tr.rate);
    OnePole lp2(highCut > 0.0f ? highCut : 1.0f, tr.rate);
    Decay env(attack, decay, tr.rate);
    for (long k = 0; k < n; ++k) {
        // One draw per written sample, whatever the filters. Decay times, clip length and sample
        // rate therefore also decide where the next voice picks up the random sequence.
        float x = rng.Bipolar();
        if (lowCut > 0.0f) x = hp.High(x);
        if (highCut > 0.0f) x = lp2.Low(lp1.Low(x));
        tr.Add(start + k, level * env.Next() * x);
    }
}

// Noise through a resonant band around `centre`.
void BandNoise(Track& tr, Rng& rng, float at, float centre, float q, float attack, float decay,
               float level) {
    const long start = tr.At(at);
    const long n = tr.Span(start, attack + decay * kLife);
    Band band(centre, q, tr.rate);
    // A narrow band passes little of white noise's energy: make up for it.
    const float makeUp = std::sqrt(std::max(q, 0.1f)) * 1.5f;
    Decay env(attack, decay, tr.rate);
    for (long k = 0; k < n; ++k)
        tr.Add(start + k, level * makeUp * env.Next() * band.Run(rng.Bipolar()));
}

// Damped sines: the modes of a struck body. Higher modes die sooner.
void Modes(Track& tr, float at, float base, std::initializer_list<float> ratios,
           std::initializer_list<float> levels, float decay, float level) {
    const float nyquist = 0.45f * static_cast<float>(tr.rate);
    auto lv = levels.begin();
    int index = 0;
    for (float ratio : ratios) {
        const float f = base * ratio;
        // Ratios beyond the end of the level list get 0.3.
        const float l = (lv != levels.end() ? *lv++ : 0.3f) * level;
        // The index counts skipped modes too, so a mode's decay depends on its place in the list.
        // The third one lasts decay / 1.7.
        const float d = decay / (1.0f + 0.35f * static_cast<float>(index++));
        // Modes too high for the sample rate are dropped. Tone would instead pull them down to its
        // limit, where several would pile up on one false pitch.
        if (f < nyquist) Tone(tr, at, f, f, 1.0f, 0.0005f, d, l);
    }
}

// A struck bell: inharmonic partials.
void Bell(Track& tr, float at, float freq, float decay, float level) {
    Modes(tr, at, freq, {1.0f, 2.0f, 2.76f, 4.07f, 5.4f}, {1.0f, 0.55f, 0.4f, 0.22f, 0.12f}, decay,
          level);
}

// Short ticks strewn over `span` seconds (debris, leaves, tinkling glass).
void Scatter(Track& tr, Rng& rng, float at, float span, int count, float centre, float level) {
    for (int i = 0; i < count; ++i) {
        const float when = at + rng.Uniform() * span;
        // Later ticks are weaker: one halfway through the span gets 0.5. The level below stops
        // this factor at 0.1, so the last ticks do not vanish.
        const float fade = 1.0f - (when - at) / std::max(span, 1e-3f);
        BandNoise(tr, rng, when, centre * rng.Range(0.7f, 1.4f), 3.0f, 0.0003f,
                  rng.Range(0.002f, 0.006f), level * rng.Range(0.3f, 1.0f) * std::max(fade, 0.1f));
    }
}

// A continuous bed that loops without a seam: made `fade` seconds longer
// than the clip, the overhang laid over the start with a cross-fade.
template <class Sample>
void LoopedBed(Track& tr, float fade, Sample sample) {
    const long n = static_cast<long>(tr.samples.size());
    // The overhang is at most half the clip, so a short loop keeps a stretch that is not
    // cross-faded.
    const long f = std::min(static_cast<long>(fade * tr.rate), n / 2);
    std::vector<float> bed(static_cast<size_t>(n + f));
    // Called once per sample in rising time order, through the overhang as well, since callers
    // pass lambdas that carry filter state and draw noise.
    for (long k = 0; k < n + f; ++k) bed[static_cast<size_t>(k)] = sample(tr.Time(k));
    for (long k = 0; k < n; ++k) {
        float v = bed[static_cast<size_t>(k)];
        if (k < f) {
            // At k = 0 the weight is 0 and the output is bed[n], the very sample that follows
            // bed[n - 1] at the clip's end. By k = f the bed's own start has taken over.
            const float w = static_cast<float>(k) / static_cast<float>(f);
            v = v * w + bed[static_cast<size_t>(n + k)] * (1.0f - w);
        }
        tr.samples[static_cast<size_t>(k)] += v;
    }
}

// ------------------------------------------------------------- generators

void MakeGunshot(const SoundRecipe& r, Track& tr, Rng& rng) {
    const float f = r.bodyFreq;
    // Both branches read the same fields, so one recipe works with and without the silencer. The
    // smaller factors below change balance and colour; the peak is still scaled to gain, so a
    // quieter shot needs a lower gain in the recipe.
    if (!r.silenced) {
        // The muzzle blast: a falling thump, the crack of the bullet, the
        // noise that rolls on, and a softer slap back from far off.
        Tone(tr, 0.0f, f * 3.0f, f, 0.012f, 0.0005f, r.bodyDecay, r.bodyLevel);
        Noise(tr, rng, 0.0f, 0.0002f, r.crackDecay, r.crackLevel, r.crackTone, 0.0f);
        // Starts 4 ms late and takes 10 ms to rise, which leaves the crack's onset clear.
        Noise(tr, rng, 0.004f, 0.01f, r.tailDecay, r.tailLevel, 80.0f, r.tailTone);
        Noise(tr, rng, 0.11f, 0.02f, r.tailDecay * 0.7f, r.tailLevel * 0.35f, 120.0f,
              r.tailTone * 0.6f);
    } else {
        // Through a silencer: a dull puff and the action cycling.
        Tone(tr, 0.0f, f * 4.0f, f * 1.6f, 0.008f, 0.0005f, r.bodyDecay * 0.5f, r.bodyLevel * 0.6f);
        Noise(tr, rng, 0.0f, 0.0003f, r.crackDecay * 1.5f, r.crackLevel * 0.25f, r.crackTone * 0.5f,
              6000.0f);
        Noise(tr, rng, 0.002f, 0.004f, r.tailDecay * 0.25f, r.tailLevel * 0.3f, 150.0f,
              r.tailTone * 0.5f);
        Modes(tr, 0.03f, r.ringFreq, {1.0f, 2.3f}, {1.0f, 0.5f}, 0.006f, r.ringLevel * 0.25f);
        Noise(tr, rng, 0.03f, 0.0002f, 0.003f, 0.08f, 3000.0f, 0.0f);
    }
}

// One short mechanical knock: ringing modes plus a burst of high noise, both scaled by level.
// Clicks and the reload sequence share it, so a change here alters both.
void Tick(const SoundRecipe& r, Track& tr, Rng& rng, float at, float level) {
    Modes(tr, at, r.ringFreq, {1.0f, 1.52f, 2.7f}, {1.0f, 0.5f, 0.25f}, r.ringDecay,
          r.ringLevel * level);
    Noise(tr, rng, at, 0.0001f, r.crackDecay, r.crackLevel * 0.5f * level, r.crackTone, 0.0f);
}

void MakeClick(const SoundRecipe& r, Track& tr, Rng& rng) {
    const int count = std::clamp(r.count, 1, 32);
    // At the default rate of 18, ticks start 0.056 s apart. The Click length of 0.12 s then has
    // room for three; a fourth would start at 0.167 s and write nothing unless the recipe gives a
    // longer length.
    const float spacing = 1.0f / std::max(r.rate, 1.0f);
    for (int i = 0; i < count; ++i) Tick(r, tr, rng, static_cast<float>(i) * spacing, 1.0f);
}

void MakeReload(const SoundRecipe& r, Track& tr, Rng& rng) {
    // Stretches the layout to the clip: at 3.2 s, s is 2 and the magazine goes in at 1.0 s. Start
    // times and slide envelopes scale, while the knocks keep their own decay and do not turn
    // sluggish.
    const float s = tr.Time(static_cast<long>(tr.samples.size())) / 1.6f;  // laid out for 1.6 s
    // Magazine out: the release, then it slides free.
    Tick(r, tr, rng, 0.06f * s, 0.8f);
    BandNoise(tr, rng, 0.1f * s, r.ringFreq * 0.9f, 1.5f, 0.06f * s, 0.05f * s, 0.25f);
    // Magazine in: slid home and seated with a clack.
    BandNoise(tr, rng, 0.5f * s, r.ringFreq * 0.7f, 1.5f, 0.05f * s, 0.03f * s, 0.2f);
    Tone(tr, 0.62f * s, r.bodyFreq * 1.6f, r.bodyFreq * 1.2f, 0.01f, 0.0005f, 0.025f,
         r.bodyLevel * 0.7f);
    // Shares its start time with the tone above so the two are heard as one blow; move them
    // together.
    Tick(r, tr, rng, 0.62f * s, 1.0f);
    // The bolt: back, then forward with more weight.
    Tick(r, tr, rng, 1.05f * s, 0.7f);
    BandNoise(tr, rng, 1.07f * s, r.ringFreq * 1.2f, 2.0f, 0.02f * s, 0.03f * s, 0.18f);
    Tick(r, tr, rng, 1.3f * s, 1.0f);
    Tone(tr, 1.3f * s, r.bodyFreq * 2.0f, r.bodyFreq * 1.3f, 0.01f, 0.0005f, 0.03f,
         r.bodyLevel * 0.6f);
}

void MakeImpact(const SoundRecipe& r, Track& tr, Rng& rng) {
    // The surface decides which field groups count. Metal, for one, reads the crack and ring
    // fields and ignores body and tail.
    switch (r.surface) {
        case SoundSurface::Wood:
            Tone(tr, 0.0f, r.bodyFreq * 1.5f, r.bodyFreq, 0.005f, 0.0005f, r.bodyDecay,
                 r.bodyLevel);
            BandNoise(tr, rng, 0.0f, r.ringFreq, 4.0f, 0.0005f, r.ringDecay, r.ringLevel);
            Noise(tr, rng, 0.0f, 0.0002f, r.crackDecay, r.crackLevel * 0.5f, r.crackTone, 0.0f);
            // Here tailDecay is the time over which the debris is strewn, not an envelope's time
            // constant.
            Scatter(tr, rng, 0.02f, r.tailDecay, 4, r.ringFreq * 1.5f, r.tailLevel);
            break;
        case SoundSurface::Stone:
            Noise(tr, rng, 0.0f, 0.0002f, r.crackDecay, r.crackLevel, r.crackTone, 0.0f);
            BandNoise(tr, rng, 0.0f, r.ringFreq, 1.5f, 0.0005f, r.ringDecay, r.ringLevel);
            Scatter(tr, rng, 0.01f, r.tailDecay, 12, r.ringFreq * 1.2f, r.tailLevel);
            break;
        case SoundSurface::Glass:
            Noise(tr, rng, 0.0f, 0.0002f, r.crackDecay, r.crackLevel, r.crackTone, 0.0f);
            Modes(tr, 0.0f, r.ringFreq, {1.0f, 1.47f, 2.09f, 2.56f}, {1.0f, 0.8f, 0.6f, 0.4f},
                  r.ringDecay, r.ringLevel);
            for (int i = 0; i < 10; ++i) {
                const float when = 0.02f + rng.Uniform() * r.tailDecay;
                Modes(tr, when, r.ringFreq * rng.Range(1.2f, 2.6f), {1.0f, 1.6f}, {1.0f, 0.5f},
                      r.ringDecay * 0.3f, r.tailLevel * rng.Range(0.3f, 1.0f));
            }
            break;
        case SoundSurface::Metal:
            Noise(tr, rng, 0.0f, 0.0002f, r.crackDecay, r.crackLevel, r.crackTone, 0.0f);
            // These ratios are the bending modes of a free bar. With ringFreq 2000 at 22050 Hz the
            // limit is about 9922 Hz, so 2000 and 5520 sound while 10800 and the mode above it are
            // dropped.
            Modes(tr, 0.0f, r.ringFreq, {1.0f, 2.76f, 5.4f, 8.93f}, {1.0f, 0.6f, 0.35f, 0.2f},
                  r.ringDecay, r.ringLevel);
            break;
        case SoundSurface::Flesh:
            Tone(tr, 0.0f, r.bodyFreq * 2.0f, r.bodyFreq, 0.01f, 0.001f, r.bodyDecay, r.bodyLevel);
            // A lowCut of 0 leaves the high-pass out, so the slap keeps its low end.
            Noise(tr, rng, 0.0f, 0.002f, r.tailDecay, r.tailLevel, 0.0f, r.tailTone);
            break;
        case SoundSurface::Dirt:
            Tone(tr, 0.0f, r.bodyFreq * 1.5f, r.bodyFreq, 0.01f, 0.001f, r.bodyDecay, r.bodyLevel);
            Noise(tr, rng, 0.0f, 0.001f, r.tailDecay, r.tailLevel, 60.0f, r.tailTone);
            Scatter(tr, rng, 0.02f, r.tailDecay * 2.0f, 10, r.ringFreq, r.ringLevel * 0.4f);
            break;
        case SoundSurface::Water: {
            Noise(tr, rng, 0.0f, 0.004f, r.tailDecay, r.tailLevel, 200.0f, r.tailTone);
            // Bubbles rise in pitch as they shrink.
            for (int i = 0; i < 7; ++i) {
                const float when = 0.01f + rng.Uniform() * r.tailDecay * 1.5f;
                const float f = r.ringFreq * rng.Range(0.6f, 1.4f);
                Tone(tr, when, f, f * 2.2f, 0.01f, 0.001f, rng.Range(0.01f, 0.03f),
                     r.ringLevel * rng.Range(0.3f, 1.0f));
            }
            break;
        }
        case SoundSurface::Default:
            Noise(tr, rng, 0.0f, 0.0002f, r.crackDecay, r.crackLevel, r.crackTone, 0.0f);
            BandNoise(tr, rng, 0.0f, r.ringFreq, 2.0f, 0.0005f, r.ringDecay, r.ringLevel);
            Noise(tr, rng, 0.003f, 0.002f, r.tailDecay, r.tailLevel, 80.0f, r.tailTone);
            break;
    }
}

void MakeExplosion(const SoundRecipe& r, Track& tr, Rng& rng) {
    Noise(tr, rng, 0.0f, 0.0002f, r.crackDecay, r.crackLevel, r.crackTone, 0.0f);
    Tone(tr, 0.0f, r.bodyFreq * 2.5f, r.bodyFreq, 0.15f, 0.002f, r.bodyDecay, r.bodyLevel);
    // The roll: noise whose brightness dies away faster than its loudness.
    const long n = tr.Span(0, r.tailDecay * kLife);
    // A two-pole low-pass written out by hand, because its corner moves with each sample and
    // OnePole fixes its corner when built.
    float y1 = 0.0f, y2 = 0.0f;
    for (long k = 0; k < n; ++k) {
        const float t = tr.Time(k);
        // With tailTone 1200 and tailDecay 0.25 the corner starts at 1320 Hz and is near 561 Hz
        // after 0.1 s, settling towards 120 Hz. The coefficient below stays under 1 for any
        // corner, so no upper clamp is needed.
        const float corner = 120.0f + r.tailTone * std::exp(-t / (r.tailDecay * 0.4f));
        const float a = 1.0f - std::exp(-static_cast<float>(kTwoPi) * corner / tr.rate);
        y1 += a * (rng.Bipolar() - y1);
        y2 += a * (y1 - y2);
        tr.Add(k, r.tailLevel * 2.0f * Envelope(t, 0.01f, r.tailDecay) * y2);
    }
    Scatter(tr, rng, 0.15f, r.tailDecay * 2.0f, 24, r.ringFreq, r.ringLevel * 0.3f);
}

void MakeBounce(const SoundRecipe& r, Track& tr, Rng& rng) {
    const int count = std::clamp(r.count, 1, 8);
    // Knocks come closer and softer: they start at 0, 0.18, 0.288 and 0.353 s with levels 1, 0.55,
    // 0.30 and 0.17. The default length of 0.3 s holds the first three.
    float at = 0.0f, level = 1.0f, gap = 0.18f;
    for (int i = 0; i < count; ++i) {
        Tone(tr, at, r.bodyFreq * 1.4f, r.bodyFreq, 0.004f, 0.0005f, r.bodyDecay,
             r.bodyLevel * level);
        Modes(tr, at, r.ringFreq, {1.0f, 2.31f, 3.9f}, {1.0f, 0.5f, 0.3f}, r.ringDecay,
              r.ringLevel * level);
        Noise(tr, rng, at, 0.0002f, r.crackDecay, r.crackLevel * 0.4f * level, r.crackTone, 0.0f);
        at += gap;
        gap *= 0.6f;
        level *= 0.55f;
    }
}

void MakeRotor(const SoundRecipe& r, Track& tr, Rng& rng) {
    const float seconds = tr.Time(static_cast<long>(tr.samples.size()));
    // A whole number of passes keeps the gap across the seam equal to the others. At rate 18, 2 s
    // gives 36 passes; 2.03 s gives 37, spaced by duration / passes and not by the exact rate.
    const int passes = std::max(1, static_cast<int>(std::lround(seconds * std::max(r.rate, 1.0f))));
    // Every blade pass a chop of air.
    for (int i = 0; i < passes; ++i) {
        const float at = seconds * static_cast<float>(i) / static_cast<float>(passes);
        const float accent = i % 2 == 0 ? 1.0f : 0.8f;  // the two blades are not quite alike
        Noise(tr, rng, at, 0.004f, r.tailDecay, r.tailLevel * accent, 40.0f, r.tailTone);
        Tone(tr, at, r.bodyFreq * 1.3f, r.bodyFreq, 0.01f, 0.003f, r.bodyDecay,
             r.bodyLevel * accent);
    }
    // The turbine's whine, a whole number of cycles so it meets itself.
    const float whine = std::round(r.ringFreq * seconds) / seconds;
    OnePole hum(400.0f, tr.rate);
    // The whine repeats exactly after one clip, so the cross-fade blends it with itself and leaves
    // it unchanged. The noise never repeats and needs the cross-fade to hide its seam.
    LoopedBed(tr, 0.25f, [&](float t) {
        const double p = kTwoPi * whine * t;
        return r.ringLevel * 0.15f * static_cast<float>(std::sin(p) + 0.3 * std::sin(2.0 * p)) +
               0.2f * hum.Low(rng.Bipolar());
    });
}

void MakeHeartbeat(const SoundRecipe& r, Track& tr, Rng& rng) {
    // The clip holds one beat, so its length sets the pulse: the default 0.8 s loops at 75 beats a
    // minute. The second thump comes at a fixed 0.28 s and does not stretch with the clip.
    const float f = r.bodyFreq;
    Tone(tr, 0.0f, f * 1.5f, f, 0.02f, 0.004f, r.bodyDecay, r.bodyLevel);
    Noise(tr, rng, 0.0f, 0.004f, r.bodyDecay * 0.6f, r.bodyLevel * 0.3f, 0.0f, 160.0f);
    Tone(tr, 0.28f, f * 1.7f, f * 1.2f, 0.02f, 0.004f, r.bodyDecay * 0.85f, r.bodyLevel * 0.7f);
    Noise(tr, rng, 0.28f, 0.004f, r.bodyDecay * 0.5f, r.bodyLevel * 0.2f, 0.0f, 180.0f);
}

void MakeChime(const SoundRecipe& r, Track& tr) {
    static const std::vector<float> kRising = {72.0f, 76.0f, 79.0f, 84.0f};
    const std::vector<float>& notes = r.notes.empty() ? kRising : r.notes;
    // The clip does not grow with the list. At the defaults of 1.2 s and 0.15 s apart, eight notes
    // start inside it and later ones write nothing.
    for (size_t i = 0; i < notes.size() && i < 64; ++i)
        Bell(tr, static_cast<float>(i) * r.noteLength, NoteHz(std::clamp(notes[i], 0.0f, 127.0f)),
             r.ringDecay, r.ringLevel);
}

void MakeForest(const SoundRecipe& r, Track& tr, Rng& rng) {
    const float seconds = tr.Time(static_cast<long>(tr.samples.size()));
    // Wind in the trees: banded noise that swells and settles, with leaves
    // on top. Whole cycles of each swell over the clip, so the loop meets.
    Band wind(r.tailTone, 0.8f, tr.rate);
    OnePole leaves(3500.0f, tr.rate);
    // For 12 s this gives two slow cycles and, below, seven fast ones. The minimums keep at least
    // one whole cycle in a short clip, where rounding could give 0 and freeze the swell.
    const float slow = std::max(1.0f, std::round(seconds / 6.0f)) / seconds;
    const float fast = std::max(2.0f, std::round(seconds / 1.7f)) / seconds;
    LoopedBed(tr, 1.0f, [&](float t) {
        // The product of the sines stays within -1 and 1, so the swell stays between 0.2 and 1.
        // Squaring it for the leaves makes them fade much further than the wind in a lull.
        const float swell = 0.6f + 0.4f * static_cast<float>(std::sin(kTwoPi * slow * t)) *
                                       static_cast<float>(std::sin(kTwoPi * fast * t + 1.0));
        return r.tailLevel * swell * wind.Run(rng.Bipolar()) * 2.0f +
               0.04f * swell * swell * leaves.High(rng.Bipolar());
    });
    // Birds: phrases of a few quick whistles.
    const int phrases = std::max(1, static_cast<int>(std::lround(seconds * r.rate)));
    // For this place rate means phrases a second: 12 s at 0.25 gives three, and there is always at
    // least one.
    for (int p = 0; p < phrases; ++p) {
        float at = rng.Uniform() * seconds;
        const float pitch = rng.Range(2200.0f, 4800.0f);
        // Uniform stays below 1, so this gives 2 to 5 whistles.
        const int notes = 2 + static_cast<int>(rng.Uniform() * 4.0f);
        const float level = r.ringLevel * rng.Range(0.25f, 1.0f);
        for (int k = 0; k < notes; ++k) {
            const float len = rng.Range(0.04f, 0.12f);
            const float from = pitch * rng.Range(0.9f, 1.3f);
            const float to = pitch * rng.Range(0.7f, 1.1f);
            Tone(tr, at, from, to, len * 0.5f, 0.008f, len * 0.35f, level);
            // May run past the clip's end; the looping Track carries the rest of the phrase round
            // to the start.
            at += len + rng.Range(0.02f, 0.08f);
        }
    }
}

void MakeCity(const SoundRecipe& r, Track& tr, Rng& rng) {
    const float seconds = tr.Time(static_cast<long>(tr.samples.size()));
    // Traffic far off: a low roar that rises and falls.
    OnePole lp1(r.tailTone, tr.rate), lp2(r.tailTone, tr.rate);
    const float slow = std::max(1.0f, std::round(seconds / 5.0f)) / seconds;
    // The swell moves between 0.5 and 1 in whole cycles. Both low-passes keep their state across
    // calls, which makes the roar one unbroken stream.
    LoopedBed(tr, 1.0f, [&](float t) {
        const float swell = 0.75f + 0.25f * static_cast<float>(std::sin(kTwoPi * slow * t));
        return r.tailLevel * 3.0f * swell * lp2.Low(lp1.Low(rng.Bipolar()));
    });
    // Cars passing: banded noise under a slow swell.
    const int cars = std::max(1, static_cast<int>(std::lround(seconds * r.rate)));
    // Here rate means cars a second. Each pass gets its own band filter, so no ringing carries
    // over from the one before.
    for (int c = 0; c < cars; ++c) {
        const float at = rng.Uniform() * seconds;
        const float span = rng.Range(1.5f, 3.5f);
        Band band(rng.Range(250.0f, 700.0f), 1.2f, tr.rate);
        const long start = tr.At(at);
        const long n = tr.Span(start, span);
        const float level = r.bodyLevel * rng.Range(0.3f, 1.0f);
        for (long k = 0; k < n; ++k) {
            const float x = tr.Time(k) / span;  // 0 to 1 over the pass
            // Equals 1 at the middle of the pass and exp(-4.5), about 0.01, at both ends, so a car
            // needs no fade of its own.
            const float bump = std::exp(-18.0f * (x - 0.5f) * (x - 0.5f));
            tr.Add(start + k, level * bump * band.Run(rng.Bipolar()) * 2.0f);
        }
    }
    // Now and then a horn a few streets away.
    const int horns = std::max(1, static_cast<int>(std::lround(seconds / 6.0f)));
    for (int h = 0; h < horns; ++h) {
        const float at = rng.Uniform() * seconds;
        const float f = rng.Range(330.0f, 460.0f);
        const float len = rng.Range(0.25f, 0.6f);
        // Odd harmonics at 1, 1/3 and 1/5 of the level, the opening terms of a square wave, give a
        // hollow, reedy tone.
        for (int harmonic = 1; harmonic <= 5; harmonic += 2)
            Tone(tr, at, f * static_cast<float>(harmonic), f * static_cast<float>(harmonic), 1.0f,
                 0.02f, len, r.ringLevel * 0.1f / static_cast<float>(harmonic));
    }
}

// The chord on a root in the key of the first root (natural minor):
// minor on degrees i, ii, iv and v, major elsewhere.
std::array<float, 3> Chord(float root, float key) {
    // Counts semitones above the key, not scale steps. The second remainder lifts negatives into 0
    // to 11: root 53 in key 57 gives -4, then 8, so the chord is major: 53, 57, 60.
    const int degree = ((static_cast<int>(std::lround(root - key)) % 12) + 12) % 12;
    const bool minor = degree == 0 || degree == 2 || degree == 5 || degree == 7;
    return {root, root + (minor ? 3.0f : 4.0f), root + 7.0f};
}

void MakeMusic(const SoundRecipe& r, Track& tr, Rng& rng) {
    static const std::vector<float> kRoots = {57.0f, 53.0f, 48.0f, 55.0f};
    const std::vector<float>& roots = r.notes.empty() ? kRoots : r.notes;
    // Length uses the same tempo clamp and the same 32-bar limit. They must stay equal, or the
    // bars would no longer fill the loop exactly. The field's default of 18 plays at 40.
    const float beat = 60.0f / std::clamp(r.rate, 40.0f, 240.0f);
    const float bar = beat * 4.0f;
    for (size_t b = 0; b < roots.size() && b < 32; ++b) {
        const float at = static_cast<float>(b) * bar;
        const float root = std::clamp(roots[b], 24.0f, 96.0f);
        const std::array<float, 3> chord = Chord(root, roots[0]);
        // Pad: the chord held soft through the bar.
        for (float note : chord) {
            // The pad sounds an octave above the written root and decays over 0.45 of a bar, so it
            // rings into the next chord, and from the last bar into the first.
            const float f = NoteHz(note + 12.0f);
            for (int h = 1; h <= 3; ++h)
                Tone(tr, at, f * static_cast<float>(h), f * static_cast<float>(h), 1.0f, 0.35f,
                     bar * 0.45f, 0.05f / static_cast<float>(h));
        }
        // Bass on one, the and of two, and three.
        for (float when : {0.0f, 1.5f, 2.0f}) {
            const float f = NoteHz(root - 12.0f);
            Tone(tr, at + when * beat, f, f, 1.0f, 0.005f, 0.22f, r.bodyLevel * 0.5f);
            Tone(tr, at + when * beat, f * 2.0f, f * 2.0f, 1.0f, 0.005f, 0.12f, r.bodyLevel * 0.2f);
        }
        // Arpeggio in eighths over the chord and its octave.
        const float arp[4] = {chord[0] + 12.0f, chord[1] + 12.0f, chord[2] + 12.0f,
                              chord[0] + 24.0f};
        for (int e = 0; e < 8; ++e) {
            // Climbs and comes back over eight eighths: 0, 1, 2, 3, 3, 2, 1, 0.
            const int step = e < 4 ? e : 7 - e;
            Bell(tr, at + static_cast<float>(e) * beat * 0.5f, NoteHz(arp[step]), 0.18f,
                 r.ringLevel * 0.16f);
        }
        // Drums: kick on one and three, snare on two and four, hats between.
        for (int q = 0; q < 4; ++q) {
            const float t = at + static_cast<float>(q) * beat;
            if (q % 2 == 0) {
                Tone(tr, t, 130.0f, 45.0f, 0.03f, 0.001f, 0.12f, r.bodyLevel * 0.7f);
            } else {
                BandNoise(tr, rng, t, 1800.0f, 0.8f, 0.001f, 0.06f, r.crackLevel * 0.12f);
                Tone(tr, t, 220.0f, 180.0f, 0.02f, 0.001f, 0.05f, r.bodyLevel * 0.15f);
            }
            Noise(tr, rng, t + beat * 0.5f, 0.0005f, 0.02f, r.crackLevel * 0.06f, 6000.0f, 0.0f);
        }
    }
}

// Music takes its length from bars and tempo and ignores the recipe's length. Four bars at 100
// beats a minute last 9.6 s; 32 bars at 40 last 192 s, beyond the 30 s limit on other kinds.
float Length(const SoundRecipe& r) {
    if (r.kind == SoundKind::Music) {
        const size_t bars = std::clamp<size_t>(r.notes.empty() ? 4 : r.notes.size(), 1, 32);
        return static_cast<float>(bars) * 4.0f * 60.0f / std::clamp(r.rate, 40.0f, 240.0f);
    }
    const float seconds = r.LengthOrDefault();
    return std::isfinite(seconds) ? std::clamp(seconds, 0.01f, 30.0f) : 0.5f;
}

// The recipe with every time and frequency where the generators can use it.
SoundRecipe InRange(const SoundRecipe& in, int rate) {
    SoundRecipe r = in;
    const float nyquist = 0.45f * static_cast<float>(rate);
    // Finiteness is tested first because clamp lets NaN through, and one NaN sample would spread
    // through the filters.
    auto freq = [&](float& f) { f = std::isfinite(f) ? std::clamp(f, 10.0f, nyquist) : 1000.0f; };
    // The lower bound keeps decay times above zero, as the envelopes divide by them.
    auto time = [](float& t) { t = std::isfinite(t) ? std::clamp(t, 0.0005f, 10.0f) : 0.05f; };
    auto level = [](float& l) { l = std::isfinite(l) ? std::clamp(l, 0.0f, 4.0f) : 0.5f; };
    for (float* f : {&r.bodyFreq, &r.crackTone, &r.tailTone, &r.ringFreq}) freq(*f);
    for (float* t : {&r.bodyDecay, &r.crackDecay, &r.tailDecay, &r.ringDecay}) time(*t);
    for (float* l : {&r.bodyLevel, &r.crackLevel, &r.tailLevel, &r.ringLevel}) level(*l);
    r.noteLength = std::isfinite(r.noteLength) ? std::clamp(r.noteLength, 0.0f, 2.0f) : 0.15f;
    // A wide range, because the unit depends on the kind; the generators narrow it where they need
    // to.
    r.rate = std::isfinite(r.rate) ? std::clamp(r.rate, 0.01f, 400.0f) : 1.0f;
    r.gain = std::isfinite(r.gain) ? std::clamp(r.gain, 0.0f, 1.0f) : 0.8f;
    for (float& note : r.notes)
        if (!std::isfinite(note)) note = 69.0f;
    return r;
}

}  // namespace

ClipSamples SynthesizeSound(const SoundRecipe& recipe, int sampleRate) {
    const int rate = std::clamp(sampleRate, 8000, 192000);
    const SoundRecipe r = InRange(recipe, rate);
    ClipSamples clip;
    clip.name = r.name;
    // The clamped rate is reported, not the requested one, since the samples are made at it.
    clip.sampleRate = rate;
    clip.loops = r.Loops();
    // The loop flag has to be known by now, as it decides whether tails wrap or are cut.
    Track tr(rate, Length(r), clip.loops);
    Rng rng(r.seed);
    switch (r.kind) {
        case SoundKind::Gunshot:
            MakeGunshot(r, tr, rng);
            break;
        case SoundKind::Click:
            MakeClick(r, tr, rng);
            break;
        case SoundKind::Reload:
            MakeReload(r, tr, rng);
            break;
        case SoundKind::Impact:
            MakeImpact(r, tr, rng);
            break;
        case SoundKind::Explosion:
            MakeExplosion(r, tr, rng);
            break;
        case SoundKind::Bounce:
            MakeBounce(r, tr, rng);
            break;
        case SoundKind::Rotor:
            MakeRotor(r, tr, rng);
            break;
        case SoundKind::Heartbeat:
            MakeHeartbeat(r, tr, rng);
            break;
        case SoundKind::Chime:
            MakeChime(r, tr);
            break;
        case SoundKind::Ambience:
            if (r.place == SoundPlace::City)
                MakeCity(r, tr, rng);
            else
                MakeForest(r, tr, rng);
            break;
        case SoundKind::Music:
            MakeMusic(r, tr, rng);
            break;
    }
    std::vector<float>& s = tr.samples;
    // A sound cut off by its length ends in a short fade, not a click.
    if (!clip.loops) {
        // Five milliseconds: 240 samples at 48000 Hz. The loop runs backwards from the end, so the
        // very last sample becomes 0.
        const size_t fade = std::min<size_t>(s.size(), static_cast<size_t>(rate / 200));
        for (size_t k = 0; k < fade; ++k)
            s[s.size() - 1 - k] *= static_cast<float>(k) / static_cast<float>(fade);
    }
    // Measured after the fade, so the peak is that of the samples that are kept.
    float peak = 0.0f;
    for (float v : s) peak = std::max(peak, std::fabs(v));
    // A silent clip stays silent and avoids a division by zero. Otherwise a peak of 1.6 with gain
    // 0.8 halves the samples.
    if (peak > 0.0f) {
        const float scale = r.gain / peak;
        for (float& v : s) v *= scale;
    }
    clip.samples = std::move(s);
    return clip;
}

}  // namespace engine

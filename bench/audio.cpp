// Audio: the mixer's cost per 10 ms block with 32 sources sounding (with its
// heap allocations, target 0), a frame of commands handed to the audio
// thread, and the time to make every clip the content names at start.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/support/MallocCounter.h"
#include "engine/audio/AudioExchange.h"
#include "engine/audio/Mixer.h"
#include "engine/audio/SoundBank.h"

namespace {

const std::string kSounds = std::string(LONGSHOT_CONTENT_DIR) + "/sounds.json";

engine::SoundBank& Bank() {
    static engine::SoundBank bank;
    static bool loaded = false;
    if (!loaded) {
        std::string error;
        loaded = bank.LoadFile(kSounds, error);
        bank.MakeAll();
    }
    return bank;
}

void ReportAllocations(benchmark::State& state, long before) {
    state.counters["allocs/iter"] =
        static_cast<double>(bench::mallocs - before) / static_cast<double>(state.iterations());
}

// 32 sources around the listener, positional, looping, at odd pitches (the
// resampling path), every one sounding.
void BM_Mix10msBlock32Sources(benchmark::State& state) {
    engine::SoundBank& bank = Bank();
    const std::vector<engine::SoundRecipe>& recipes = bank.recipes();
    engine::Mixer mixer;
    engine::AudioFrame frame;
    frame.hasListener = true;
    for (int i = 0; i < 32; ++i) {
        engine::VoiceCommand v;
        v.key = static_cast<uint64_t>(i + 1);
        v.serial = 1;
        v.clip = bank.Get(recipes[static_cast<size_t>(i) % recipes.size()].name);
        v.loop = true;
        v.pitch = 0.9f + 0.01f * static_cast<float>(i);
        v.place.spatialBlend = 1.0f;
        v.place.position = {static_cast<float>(i % 8) - 4.0f, 0.0f, static_cast<float>(i / 8)};
        frame.voices.push_back(v);
    }
    mixer.Apply(frame);
    constexpr int kBlock = engine::kSoundRate / 100;  // 10 ms
    std::vector<float> out(2 * kBlock);
    const long before = bench::mallocs;
    for (auto _ : state) {
        mixer.Apply(frame);
        mixer.Mix(out.data(), kBlock);
        benchmark::DoNotOptimize(out.data());
    }
    ReportAllocations(state, before);
    state.counters["voices"] = mixer.soundingVoices();
}
BENCHMARK(BM_Mix10msBlock32Sources);

// The game thread's hand-over of a frame with 32 sources and 4 one-shots,
// and the audio thread taking it.
void BM_HandOver32Sources(benchmark::State& state) {
    engine::ClipSamples clip;
    engine::AudioExchange exchange;
    engine::AudioFrame frame;
    const long before = bench::mallocs;
    for (auto _ : state) {
        for (int i = 0; i < 32; ++i) {
            engine::VoiceCommand v;
            v.key = static_cast<uint64_t>(i + 1);
            v.clip = &clip;
            frame.voices.push_back(v);
        }
        for (int i = 0; i < 4; ++i) frame.shots.push_back({&clip, 1.0f, 1.0f, {}});
        exchange.Publish(frame);
        benchmark::DoNotOptimize(exchange.Take());
    }
    ReportAllocations(state, before);
}
BENCHMARK(BM_HandOver32Sources);

// Every clip of content/sounds.json made from its recipe, as the window
// does before the first frame.
void BM_SynthesizeEveryClip(benchmark::State& state) {
    engine::SoundBank probe;
    std::string error;
    if (!probe.LoadFile(kSounds, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    double seconds = 0.0;
    for (auto _ : state) {
        engine::SoundBank bank;
        bank.LoadFile(kSounds, error);
        bank.MakeAll();
        seconds = 0.0;
        for (const auto& r : bank.recipes()) seconds += bank.Get(r.name)->seconds();
    }
    state.counters["clips"] = static_cast<double>(probe.recipes().size());
    state.counters["audio_s"] = seconds;
}
BENCHMARK(BM_SynthesizeEveryClip)->Unit(benchmark::kMillisecond);

}  // namespace

// Each clip on its own too, to see which recipes cost the most.
int main(int argc, char** argv) {
    for (const engine::SoundRecipe& r : Bank().recipes()) {
        benchmark::RegisterBenchmark(("BM_SynthesizeClip/" + r.name).c_str(), [&r](benchmark::State&
                                                                                       state) {
            for (auto _ : state)
                benchmark::DoNotOptimize(engine::SynthesizeSound(r).samples.data());
        })->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

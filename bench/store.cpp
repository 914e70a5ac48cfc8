#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/support/MallocCounter.h"
#include "engine/core/Log.h"
#include "engine/store/ProgressStore.h"

namespace {

// Reports heap allocations per iteration of the timed loop, counted at
// malloc, so SQLite's own are in the figure with ours.
void CountAllocations(benchmark::State& state, long before) {
    // The plain difference goes in; kAvgIterations has the library divide it by the iteration
    // count.
    state.counters["mallocs/iter"] = benchmark::Counter(
        static_cast<double>(bench::mallocs - before), benchmark::Counter::kAvgIterations);
}

// A store filled like a player's: a dozen guns with their per-gun keys.
void Fill(engine::ProgressStore& store) {
    const char* suffixes[] = {"",
                              "Scope",
                              "Range",
                              "Stability",
                              "Magzine",
                              "Damage",
                              "Silencer",
                              "SilencerEnable",
                              "Texture1",
                              "Texture2",
                              "SelectedTexturePref"};
    // The empty suffix gives the bare key, such as "Gun7". In all this makes 132 keys.
    for (int gun = 0; gun < 12; ++gun)
        for (const char* suffix : suffixes) store.SetInt("Gun" + std::to_string(gun) + suffix, gun);
    store.SetInt("CurrentCash", 300);
    store.SetFloat("Volume", 1.0f);
    // Commits the setup here, so that the first timed commit does not carry it.
    store.Commit();
}

void BM_CachedRead(benchmark::State& state) {
    engine::Log log;
    engine::ProgressStore store(std::make_unique<engine::MemoryStoreBackend>(), log);
    Fill(store);
    // Longer than the small-string buffer, so a read that built a std::string would show.
    const std::string key = "Gun7SelectedTexturePref";
    long before = bench::mallocs;
    for (auto _ : state) benchmark::DoNotOptimize(store.GetInt(key));
    CountAllocations(state, before);
}
BENCHMARK(BM_CachedRead);

void BM_FrameCommitOfTenWrites(benchmark::State& state) {
    std::string folder =
        (std::filesystem::temp_directory_path() / "longshot-bench-XXXXXX").string();
    // mkdtemp replaces the six X characters in place, so it needs the string's own writable
    // buffer.
    if (!mkdtemp(folder.data())) {
        state.SkipWithError("mkdtemp failed");
        return;
    }
    {
        engine::Log log;
        std::string error;
        auto store = engine::ProgressStore::OpenFile(folder + "/progress.db", log, error);
        if (!store) {
            state.SkipWithError(error.c_str());
            return;
        }
        Fill(*store);
        // One cash key and nine damage keys make the ten. Fill has already created them, so the
        // loop updates entries and adds none.
        std::vector<std::string> keys = {"CurrentCash"};
        for (int gun = 1; gun < 10; ++gun) keys.push_back("Gun" + std::to_string(gun) + "Damage");
        int frame = 0;
        long before = bench::mallocs;
        for (auto _ : state) {
            // A rising value makes each write from the second frame on a real change, not a repeat
            // of what is stored.
            ++frame;
            for (const auto& key : keys) store->SetInt(key, frame);
            store->Commit();
        }
        CountAllocations(state, before);
    }
    // The store went out of scope above, so its file is closed before the folder is deleted.
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_FrameCommitOfTenWrites);

// A mission's end as the game saves it: the pay and unlock committed, then
// the journal checkpointed into the file. Also reports the journal's size
// just before the checkpoint (its largest).
void BM_MissionEndCommitAndCheckpoint(benchmark::State& state) {
    std::string folder =
        (std::filesystem::temp_directory_path() / "longshot-bench-XXXXXX").string();
    if (!mkdtemp(folder.data())) {
        state.SkipWithError("mkdtemp failed");
        return;
    }
    {
        engine::Log log;
        std::string error;
        const std::string save = folder + "/progress.db";
        auto store = engine::ProgressStore::OpenFile(save, log, error);
        if (!store) {
            state.SkipWithError(error.c_str());
            return;
        }
        Fill(*store);
        int mission = 0;
        double largestJournal = 0;
        for (auto _ : state) {
            ++mission;
            for (const char* key :
                 {"CurrentCash", "EarnVirtualCurrency", "UnlockedLevels", "CheckRateUS", "Diamond"})
                store->SetInt(key, mission);
            store->Commit();
            std::error_code ec;
            const auto journal = std::filesystem::file_size(save + "-wal", ec);
            if (!ec) largestJournal = std::max(largestJournal, static_cast<double>(journal));
            store->Checkpoint();
        }
        state.counters["journal_bytes_max"] = largestJournal;
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_MissionEndCommitAndCheckpoint);

}  // namespace

BENCHMARK_MAIN();

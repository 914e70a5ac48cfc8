// SIGKILL trials of `longshot play --mission 1` on a chain of saves: every
// trial plays on the save (and analytics file) the previous trial left, and
// is killed at a random moment: right after a random change to a file in the
// save's folder, or after a random delay. After each kill the program looks
// at what was left and opens it the way the next run does.
//
//   kill_test [--trials N] [--seed S]
//
// Prints the trials, how many were killed and where, the corrupt files (any
// line the store tells on opening: a damaged file or a journal moved aside,
// an analytics line that does not parse) and the inconsistent states (the
// save's cash is not its earned total, an analytics earn event without its
// commit, or after reopening an earn event lost or written twice).

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/store/ProgressStore.h"
#include "support/ChildProcess.h"
#include "support/FolderWatch.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

struct Trial {
    int killAtChange = 0;                // or
    std::chrono::microseconds delay{0};  // after the start
};

struct Outcome {
    bool killed = false;
    int changes = 0;
    std::string killedAt;  // the file whose change the kill answered
    Clock::duration wall{};
};

Outcome Play(const fs::path& folder, const Trial& trial) {
    Outcome outcome;
    test::FolderWatch watch(folder.string());
    test::OneCpu sharing;
    const auto start = Clock::now();
    test::ChildProcess game(
        {LONGSHOT_BINARY, "--save", (folder / "progress.db").string(), "play", "--mission", "1"});
    std::vector<test::FolderWatch::Change> changes;
    while (game.Running()) {
        if (trial.delay.count() > 0 && !outcome.killed && Clock::now() - start >= trial.delay) {
            game.Signal(SIGKILL);
            outcome.killed = true;
            outcome.killedAt = "a delay";
        }
        changes.clear();
        if (!watch.Next(changes, std::chrono::milliseconds(trial.delay.count() > 0 ? 0 : 5)))
            continue;
        for (const auto& change : changes) {
            if (++outcome.changes == trial.killAtChange && !outcome.killed) {
                game.Signal(SIGKILL);
                outcome.killed = true;
                outcome.killedAt = change.name;
            }
        }
    }
    const int status = game.Wait();
    outcome.wall = Clock::now() - start;
    if (!WIFSIGNALED(status)) outcome.killed = false;
    return outcome;
}

// The earn events' totals in the analytics file, in order; false when a line
// does not parse.
bool EarnTotals(const fs::path& folder, std::vector<int>& totals) {
    totals.clear();
    for (const char* name : {"progress.db.analytics.1.jsonl", "progress.db.analytics.jsonl"}) {
        std::ifstream in(folder / name);
        for (std::string line; std::getline(in, line);) {
            auto event = nlohmann::json::parse(line, nullptr, false);
            if (event.is_discarded() || !event.contains("name")) return false;
            if (event["name"] == "earn_virtual_currency") totals.push_back(event.value("value", 0));
        }
    }
    return true;
}

int AsideFiles(const fs::path& folder) {
    int n = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        n += name.find(".corrupt-") != std::string::npos ||
             name.find("-wal.foreign-") != std::string::npos;
    }
    return n;
}

}  // namespace

int main(int argc, char** argv) {
    int trials = 300;
    unsigned seed = 1;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--trials")
            trials = std::atoi(argv[i + 1]);
        else if (option == "--seed")
            seed = static_cast<unsigned>(std::atoi(argv[i + 1]));
    }

    // A whole run first: how many changes, how long, what it pays.
    test::TempDir reference;
    const Outcome whole = Play(reference.Path(), {});  // bakes the navmesh
    engine::Log quiet;
    std::string error;
    bool missing = false;
    int reward = 0;
    if (auto store = engine::ProgressStore::OpenFileToRead(
            (reference.Path() / "progress.db").string(), quiet, error, missing))
        reward = store->GetInt("CurrentCash");
    if (reward <= 0 || whole.changes == 0) {
        std::cerr << "The reference run did not win mission 1; nothing to attack.\n";
        return 1;
    }
    // Trials start with the navmesh cached: measure such a run.
    test::TempDir calibration;
    fs::copy(reference.Path() / "navcache", calibration.Path() / "navcache");
    const Outcome cached = Play(calibration.Path(), {});
    const auto wall = std::chrono::duration_cast<std::chrono::microseconds>(cached.wall);
    std::cout << fmt::format("A whole run: {} changes in the save folder, {:.1f} ms, pays {}.\n",
                             cached.changes, wall.count() / 1000.0, reward);

    test::TempDir chain;
    fs::copy(reference.Path() / "navcache", chain.Path() / "navcache");
    std::mt19937 random(seed);
    int killed = 0, completed = 0, corrupt = 0, inconsistent = 0, atJournal = 0, atAnalytics = 0,
        atFile = 0, byDelay = 0;
    int expectedWins = 0;  // rewards the chain holds so far
    for (int t = 0; t < trials; ++t) {
        Trial trial;
        if (random() % 2 == 0)
            trial.killAtChange = 1 + static_cast<int>(random() % (cached.changes + 2));
        else
            trial.delay = std::chrono::microseconds(1 + random() % (wall.count() * 6 / 5 + 1));
        const int cornersBefore = AsideFiles(chain.Path());
        const Outcome run = Play(chain.Path(), trial);
        if (run.killed) {
            ++killed;
            if (run.killedAt == "a delay")
                ++byDelay;
            else if (run.killedAt.find("-wal") != std::string::npos)
                ++atJournal;
            else if (run.killedAt.find("analytics") != std::string::npos)
                ++atAnalytics;
            else
                ++atFile;
        } else {
            ++completed;
        }

        std::vector<std::string> problems, told;
        engine::Log log;
        log.AddSink([&](engine::LogLevel, std::string_view line) { told.emplace_back(line); });
        const std::string save = (chain.Path() / "progress.db").string();
        // As the kill left it.
        int cashLeft = 0, earnedLeft = 0;
        {
            auto look = engine::ProgressStore::OpenFileToRead(save, log, error, missing);
            if (!look && !missing) told.push_back(error);
            if (look) {
                cashLeft = look->GetInt("CurrentCash");
                earnedLeft = look->GetInt("EarnVirtualCurrency");
            }
        }
        std::vector<int> totals;
        if (!EarnTotals(chain.Path(), totals)) told.push_back("an analytics line does not parse");
        for (int total : totals)
            if (total > earnedLeft)
                problems.push_back(fmt::format("an earn event of {} the save never got", total));
        if (cashLeft != earnedLeft)
            problems.push_back(fmt::format("cash {} but earned {}", cashLeft, earnedLeft));

        // As the next run opens it.
        {
            auto store = engine::ProgressStore::OpenFile(save, log, error);
            if (!store) {
                told.push_back(error);
            } else if (!store->SetRecordFile(
                           (chain.Path() / "progress.db.analytics.jsonl").string(), error)) {
                told.push_back(error);
            } else {
                const int cash = store->GetInt("CurrentCash");
                const int earned = store->GetInt("EarnVirtualCurrency");
                if (cash != earned)
                    problems.push_back(
                        fmt::format("reopened: cash {} but earned {}", cash, earned));
                if (earned != expectedWins * reward && earned != (expectedWins + 1) * reward)
                    problems.push_back(
                        fmt::format("reopened: earned {} after {} wins", earned, expectedWins));
                expectedWins = earned / reward;
            }
        }
        if (!EarnTotals(chain.Path(), totals)) told.push_back("an analytics line does not parse");
        // One event per saved win, each the total after it.
        bool inOrder = static_cast<int>(totals.size()) == expectedWins;
        for (size_t i = 0; inOrder && i < totals.size(); ++i)
            inOrder = totals[i] == static_cast<int>(i + 1) * reward;
        if (!inOrder)
            problems.push_back(fmt::format("reopened: {} earn events for {} saved wins",
                                           totals.size(), expectedWins));
        if (AsideFiles(chain.Path()) != cornersBefore) told.push_back("a file was moved aside");

        if (!told.empty()) ++corrupt;
        if (!problems.empty()) ++inconsistent;
        for (const auto& line : told) std::cout << "trial " << t + 1 << ": told: " << line << '\n';
        for (const auto& line : problems) std::cout << "trial " << t + 1 << ": " << line << '\n';
    }

    std::cout << fmt::format(
        "{} trials: {} killed ({} at a journal write, {} at an analytics line, {} at another "
        "file's change, {} after a delay), {} ran to the end; {} wins saved.\n",
        trials, killed, atJournal, atAnalytics, atFile, byDelay, completed, expectedWins);
    std::cout << fmt::format("Corrupt files: {}. Inconsistent states: {}.\n", corrupt,
                             inconsistent);
    return corrupt == 0 && inconsistent == 0 ? 0 : 1;
}

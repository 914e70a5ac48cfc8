#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/store/ProgressStore.h"
#include "support/ChildProcess.h"
#include "support/FolderWatch.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kEarn = "earn_virtual_currency";

// Where a kill lands: at the n-th change to a file in the save's folder (a
// commit, a checkpoint, an analytics line, ...), counted from the start of
// the run, or from the mission's first analytics line (what follows is the
// mission's play, its reward and the close). n = 0 lets the run end.
struct KillPoint {
    bool fromFirstLine = false;
    int n = 0;
};

struct KilledRun {
    int changes = 0;           // all of the run's
    int changesAfterLine = 0;  // after its first analytics line
    bool killed = false;
};

KilledRun PlayMissionOne(const fs::path& folder, KillPoint at) {
    KilledRun run;
    test::FolderWatch watch(folder.string());
    if (!watch.ok()) {
        ADD_FAILURE() << "no inotify";
        return run;
    }
    test::OneCpu sharing;  // the kill lands right after the change it answers
    test::ChildProcess game(
        {LONGSHOT_BINARY, "--save", (folder / "progress.db").string(), "play", "--mission", "1"});
    bool lineSeen = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    std::vector<test::FolderWatch::Change> changes;
    while (game.Running() && std::chrono::steady_clock::now() < deadline) {
        changes.clear();
        if (!watch.Next(changes, std::chrono::milliseconds(5))) continue;
        for (const auto& change : changes) {
            ++run.changes;
            if (lineSeen) ++run.changesAfterLine;
            if (!lineSeen && change.write && change.name == "progress.db.analytics.jsonl")
                lineSeen = true;
            const int count =
                at.fromFirstLine ? (lineSeen ? run.changesAfterLine : -1) : run.changes;
            if (at.n > 0 && count == at.n && !run.killed) {
                game.Signal(SIGKILL);
                run.killed = true;
            }
        }
    }
    const int status = game.Wait();
    if (!WIFSIGNALED(status)) {
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
        run.killed = false;  // it ended before the kill landed
    }
    return run;
}

// How often the earn event is in the analytics file beside the save.
int EarnEvents(const fs::path& folder) {
    std::ifstream in(folder / "progress.db.analytics.jsonl");
    int n = 0;
    for (std::string line; std::getline(in, line);)
        n += nlohmann::json::parse(line).at("name") == kEarn;
    return n;
}

TEST(AnalyticsKillTest,
     AfterAKillAnywhereTheFileHoldsTheEarnEventExactlyWhenTheSaveHoldsTheReward) {
    // A whole run, to learn how many changes it makes and the reward it pays.
    test::TempDir reference;
    const KilledRun whole = PlayMissionOne(reference.Path(), {});
    ASSERT_GT(whole.changes, 5);
    ASSERT_GT(whole.changesAfterLine, 3);
    int reward = 0;
    {
        engine::Log log;
        std::string error;
        bool missing = false;
        auto store = engine::ProgressStore::OpenFileToRead(
            (reference.Path() / "progress.db").string(), log, error, missing);
        ASSERT_TRUE(store) << error;
        reward = store->GetInt("CurrentCash");
    }
    ASSERT_GT(reward, 0);
    ASSERT_EQ(EarnEvents(reference.Path()), 1);

    // Kills spread over the opening, and at every change from the mission's
    // first analytics line on: the reward, its line and the close come there.
    std::vector<KillPoint> points;
    const int opening = whole.changes - whole.changesAfterLine;
    for (int n = 1; n <= opening; n += std::max(1, opening / 10)) points.push_back({false, n});
    for (int n = 1; n <= whole.changesAfterLine + 2; ++n) points.push_back({true, n});
    int rewarded = 0, unrewarded = 0;
    for (const KillPoint& point : points) {
        SCOPED_TRACE(fmt::format("killed at change {}{}", point.n,
                                 point.fromFirstLine ? " after the first analytics line" : ""));
        test::TempDir trial;
        // The navmesh bake is not what this is about: start from the cache.
        fs::copy(reference.Path() / "navcache", trial.Path() / "navcache");
        const KilledRun run = PlayMissionOne(trial.Path(), point);
        const std::string save = (trial.Path() / "progress.db").string();

        // As the kill left it: no event without its commit.
        engine::Log log;
        log.SetCapture(true);
        std::string error;
        int cashAsLeft = 0;
        {
            bool missing = false;
            auto look = engine::ProgressStore::OpenFileToRead(save, log, error, missing);
            ASSERT_TRUE(look || missing) << error;
            if (look) cashAsLeft = look->GetInt("CurrentCash");
        }
        const int eventsAsLeft = EarnEvents(trial.Path());
        EXPECT_TRUE(eventsAsLeft == 0 || cashAsLeft == reward)
            << "the analytics file has an earn event the save never got";

        // As the next run opens it: both or neither.
        auto store = engine::ProgressStore::OpenFile(save, log, error);
        ASSERT_TRUE(store) << error;
        ASSERT_TRUE(
            store->SetRecordFile((trial.Path() / "progress.db.analytics.jsonl").string(), error));
        const int cash = store->GetInt("CurrentCash");
        const int earned = store->GetInt("EarnVirtualCurrency");
        store.reset();
        for (const auto& line : log.Lines()) ADD_FAILURE() << "told: " << line.text;
        EXPECT_TRUE(cash == 0 || cash == reward) << cash;
        EXPECT_EQ(earned, cash) << "half a frame was saved";
        EXPECT_EQ(EarnEvents(trial.Path()), cash == reward ? 1 : 0);
        if (run.killed) (cash == reward ? rewarded : unrewarded) += 1;
    }
    // Kills landed on both sides of the reward, or the test proved little.
    EXPECT_GT(rewarded, 0);
    EXPECT_GT(unrewarded, 0);
    std::cout << points.size() << " runs: killed " << rewarded << " times after the reward, "
              << unrewarded << " times before it\n";
}

}  // namespace

/*
 * Runs the real longshot binary as separate processes on one progress file in a temporary folder
 * and checks that a save held by one run is refused to the others and is free again once that run
 * ends. The first two tests share a sequence: start a mission as a child, wait until the lock file
 * names it, stop it, try other commands, then continue it, wait for its end and read the save
 * back. The wait has to come before the stop, because a child stopped too early would never take
 * the save. The last test kills the holder instead.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "support/ChildProcess.h"
#include "support/RunProcess.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// Until the lock file beside `save` names `child` (it holds the save), or it ends.
bool WaitUntilHolding(const std::string& save, test::ChildProcess& child) {
    // The newline keeps pid 12 from matching a lock file that begins with 123.
    const std::string pid = std::to_string(child.pid()) + "\n";
    // The 30 seconds bound a child that runs on without taking the save; one that exits ends the
    // loop sooner through Running(). Both give false, so callers assert on the result.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline && child.Running()) {
        // The lock file's first line is the holder's pid (its notes follow).
        if (test::FileBytes(save + ".lock").starts_with(pid)) return true;
        // The pause is short so that the holder is caught while its mission is still under way.
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return false;
}

class SaveLockTest : public ::testing::Test {
protected:
    test::ProcessResult Longshot(std::vector<std::string> args) {
        args.insert(args.begin(), {LONGSHOT_BINARY, "--save", save});
        return test::RunProcess(args);
    }
    // The output keeps its newline, hence expected values such as "4\n". The exit code is dropped,
    // so a failed run shows only as different text.
    std::string Get(const std::string& key) { return Longshot({"save", "get", key}).out; }

    test::TempDir dir;
    const std::string save = dir.File("progress.db");
};

TEST_F(SaveLockTest, ASecondLongshotIsRefusedUntouchedAndTheFirstsWritesAllLand) {
    test::ChildProcess first({LONGSHOT_BINARY, "--save", save, "play", "--mission", "1"},
                             dir.File("first.out"));
    ASSERT_TRUE(first.started());
    ASSERT_TRUE(WaitUntilHolding(save, first)) << test::FileBytes(dir.File("first.out"));
    // Held still in the middle of its run while the others try.
    first.Signal(SIGSTOP);
    // Taken after the stop, so that the first run's own writes don't count as a change made by a
    // refused one.
    const auto before = test::FolderFiles(dir.Path());
    const std::string refusal = "This progress file is in use by another longshot (pid " +
                                std::to_string(first.pid()) + ").\n";
    // Reading commands are in the list too: show and get are refused just like set and reset.
    const std::vector<std::string> seconds[] = {
        {"play", "--mission", "1"}, {"save", "set", "CurrentCash", "5"}, {"save", "reset", "--yes"},
        {"save", "show"},           {"save", "get", "CurrentCash"},
    };
    for (const auto& args : seconds) {
        SCOPED_TRACE(args[0] + " " + args[1]);
        auto second = Longshot(args);
        EXPECT_EQ(second.exitCode, 1);
        EXPECT_EQ(second.err, refusal);
        EXPECT_TRUE(test::FolderFiles(dir.Path()) == before) << "the refused run touched the save";
    }
    // Without this the stopped child would never end and the Wait below would not return.
    first.Signal(SIGCONT);
    const int status = first.Wait();
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << test::FileBytes(dir.File("first.out"));

    EXPECT_NE(test::FileBytes(dir.File("first.out")).find("Mission 1 won"), std::string::npos);
    const std::string cash = Get("CurrentCash");
    EXPECT_NE(cash, "0\n");
    EXPECT_EQ(Get("EarnVirtualCurrency"), cash);
    EXPECT_EQ(Get("UnlockedLevels"), "1\n");
}

// Another path to the same file finds it held: the lock is on the file, not
// on the name typed. The second game is refused before it plays, and every
// win of the first stays in the save.
TEST_F(SaveLockTest, ASecondPlayThroughASymlinkOrAHardLinkIsRefused) {
    // The file must exist before it can be hard-linked. The 4 is also the value that the refused
    // attempts to set 9 must leave in place.
    ASSERT_EQ(Longshot({"save", "set", "Diamond", "4"}).exitCode, 0);
    // The path sub/../progress.db used below resolves only if sub exists.
    fs::create_directory(dir.File("sub"));
    const std::string symlink = dir.File("link.db");
    const std::string hardLink = dir.File("hard.db");
    fs::create_symlink(save, symlink);
    fs::create_hard_link(save, hardLink);
    test::ChildProcess first({LONGSHOT_BINARY, "--save", save, "play", "--mission", "1"},
                             dir.File("first.out"));
    ASSERT_TRUE(first.started());
    ASSERT_TRUE(WaitUntilHolding(save, first)) << test::FileBytes(dir.File("first.out"));
    first.Signal(SIGSTOP);
    const std::string refusal = "This progress file is in use by another longshot (pid " +
                                std::to_string(first.pid()) + ").\n";
    // The hard link is the hardest of the three: it is an equal second name for the file, so
    // resolving the path doesn't lead back to the first name.
    for (const std::string& other : {symlink, hardLink, dir.File("sub/../progress.db")}) {
        SCOPED_TRACE(other);
        auto second =
            test::RunProcess({LONGSHOT_BINARY, "--save", other, "play", "--mission", "1"});
        EXPECT_EQ(second.exitCode, 1) << second.out;
        EXPECT_EQ(second.err, refusal);
        EXPECT_EQ(second.out, "");
        auto set =
            test::RunProcess({LONGSHOT_BINARY, "--save", other, "save", "set", "Diamond", "9"});
        EXPECT_EQ(set.exitCode, 1);
        EXPECT_EQ(set.err, refusal);
    }
    first.Signal(SIGCONT);
    const int status = first.Wait();
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << test::FileBytes(dir.File("first.out"));
    ASSERT_NE(test::FileBytes(dir.File("first.out")).find("Mission 1 won"), std::string::npos);
    const std::string cash = Get("CurrentCash");
    EXPECT_NE(cash, "0\n");
    EXPECT_EQ(Get("EarnVirtualCurrency"), cash);
    EXPECT_EQ(Get("UnlockedLevels"), "1\n");
    EXPECT_EQ(Get("Diamond"), "4\n");
    // Free again, the links reach the same progress.
    EXPECT_EQ(
        test::RunProcess({LONGSHOT_BINARY, "--save", symlink, "save", "get", "CurrentCash"}).out,
        cash);
}

TEST_F(SaveLockTest, AfterKillNineTheSaveOpensAgainAtOnce) {
    ASSERT_EQ(Longshot({"save", "set", "Diamond", "4"}).exitCode, 0);
    test::ChildProcess game({LONGSHOT_BINARY, "--save", save, "play", "--mission", "1"});
    ASSERT_TRUE(WaitUntilHolding(save, game));
    // SIGKILL can't be caught, so the game gets no chance to release or tidy up anything itself.
    game.Signal(SIGKILL);
    // Waiting makes sure the process is gone before the next command tries the save.
    game.Wait();

    auto get = Longshot({"save", "get", "Diamond"});
    EXPECT_EQ(get.exitCode, 0) << get.err;
    EXPECT_EQ(get.out, "4\n");
    auto set = Longshot({"save", "set", "Diamond", "5"});
    EXPECT_EQ(set.exitCode, 0) << set.err;
    EXPECT_EQ(Get("Diamond"), "5\n");
}

}  // namespace

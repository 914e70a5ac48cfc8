#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/RunProcess.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// A disk that fills while the game plays: a small tmpfs holding the save
// where this process may mount one (root), and a file-size limit on the
// game (no file of it may pass 32 KB, the size of SQLite's journal index),
// which fails its writes the same way once the journal grows.
enum class SmallDisk { Tmpfs, FileSizeLimit };

class SaveFullDiskTest : public ::testing::TestWithParam<SmallDisk> {
protected:
    void SetUp() override {
        fs::create_directory(disk);
        if (GetParam() == SmallDisk::FileSizeLimit) return;
        onTmpfs = geteuid() == 0 &&
                  mount("longshot-test", disk.c_str(), "tmpfs", 0, "size=256k,mode=0755") == 0;
        if (!onTmpfs) GTEST_SKIP() << "no tmpfs can be mounted here; the file-size limit serves";
    }
    void TearDown() override {
        if (onTmpfs) umount2(disk.c_str(), MNT_DETACH);
    }

    test::ProcessResult Longshot(std::vector<std::string> args, bool full = false) {
        args.insert(args.begin(), {LONGSHOT_BINARY, "--save", save});
        test::ProcessOptions options;
        if (full && !onTmpfs) options.fileSizeLimit = 32 * 1024;
        return test::RunProcess(args, options);
    }

    // Leaves `kb` KB free on the tmpfs.
    void FillTo(long kb) {
        const fs::space_info space = fs::space(disk);
        const auto filler = static_cast<long>(space.available / 1024) - kb;
        ASSERT_GT(filler, 0);
        std::ofstream(disk + "/filler", std::ios::binary) << std::string(filler * 1024, 'x');
    }

    test::TempDir dir;
    const std::string disk = dir.File("disk");
    const std::string save = disk + "/progress.db";
    bool onTmpfs = false;
};

TEST_P(SaveFullDiskTest, AWinTheDiskCannotHoldIsNotCalledSavedAndTheNextStartSaysWhatWasLost) {
    for (const auto& [key, value] :
         {std::pair{"CutshotScene", "1"}, {"CurrentCash", "700"}, {"UnlockedLevels", "2"}})
        ASSERT_EQ(Longshot({"save", "set", key, value}).exitCode, 0);
    const std::string before = Longshot({"save", "show"}).out;
    // On the tmpfs: room to open the save (its journal index takes 32 KB),
    // not for what the mission's end writes. Under the limit the way through
    // the menus and the shop writes more than the journal may hold.
    std::vector<std::string> play = {"play", "--mission", "1"};
    if (onTmpfs)
        FillTo(48);
    else
        play = {"play"};
    const auto run = Longshot(play, true);
    SCOPED_TRACE(run.out + run.err);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("KB is free for the progress file"), std::string::npos)
        << "told before play";
    const std::vector<std::string> lines = test::OutputLines(run.out);
    ASSERT_FALSE(lines.empty());
    std::string summary;
    for (const std::string& line : lines)
        if (line.starts_with("Mission ")) summary = line;
    EXPECT_NE(summary.find(" won: "), std::string::npos);
    EXPECT_EQ(summary.find("progress saved"), std::string::npos);
    EXPECT_NE(summary.find("progress NOT saved in " + save), std::string::npos);
    EXPECT_NE(summary.find("CurrentCash "), std::string::npos) << "says what was not saved";

    // With room again, the next start tells what the last run lost, once,
    // and everything saved before the disk filled is there.
    if (onTmpfs) fs::remove(disk + "/filler");
    const auto next = Longshot({"save", "set", "Diamond", "3"});
    EXPECT_EQ(next.exitCode, 0);
    EXPECT_NE(next.err.find("The last game on this save could not save its last progress"),
              std::string::npos)
        << next.err;
    EXPECT_NE(next.err.find("CurrentCash "), std::string::npos) << next.err;
    EXPECT_EQ(Longshot({"save", "set", "Diamond", "4"}).err, "") << "told once";
    const std::string after = Longshot({"save", "show"}).out;
    for (const std::string& kept : test::OutputLines(before))
        EXPECT_NE(after.find(kept + "\n"), std::string::npos) << after;
}

INSTANTIATE_TEST_SUITE_P(Disks, SaveFullDiskTest,
                         ::testing::Values(SmallDisk::Tmpfs, SmallDisk::FileSizeLimit),
                         [](const auto& info) {
                             return info.param == SmallDisk::Tmpfs ? "Tmpfs" : "FileSizeLimit";
                         });

}  // namespace

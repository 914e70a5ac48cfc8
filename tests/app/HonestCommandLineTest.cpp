/*
 * Runs the real binary with arguments, scripts, saves and content it must turn down or cope with,
 * and checks the exit status, the text printed and the files left on disk. One fixture seeds a
 * save in a folder of its own, so a test can compare that folder before and after a run. Another
 * group breaks one file in a copy of the content and expects the checker and the binary to report
 * it in the same words. Every test works in its own temporary folder, so none depends on another.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "app/ContentFiles.h"
#include "app/ContentValidate.h"
#include "engine/core/Log.h"
#include "engine/store/ProgressStore.h"
#include "support/RunProcess.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// The seeded save gives a refused run something to damage: with no file there, a run that wrote
// nothing and one that rewrote everything would be harder to tell apart.
class RefusalTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directory(saveDir);
        // A fatal failure in SetUp keeps the test body from running, so no test starts from a
        // half-seeded save.
        ASSERT_EQ(Longshot({"save", "set", "CurrentCash", "700"}).exitCode, 0);
        ASSERT_EQ(Longshot({"save", "set", "UnlockedLevels", "3"}).exitCode, 0);
    }
    test::ProcessResult Longshot(std::vector<std::string> args) {
        // The binary and its save option go in front, so callers pass only the command and what
        // follows it.
        args.insert(args.begin(), {LONGSHOT_BINARY, "--save", save});
        return test::RunProcess(args);
    }

    // The order of these three members matters: each is built from the one above it, and members
    // are initialised in the order they are declared.
    test::TempDir dir;
    // The save has its own folder below the temporary one, so scripts and folders a test makes
    // beside it do not show up when the save's folder is compared.
    const fs::path saveDir = dir.Path() / "saves";
    const std::string save = (saveDir / "progress.db").string();
};

// Everything is checked before the save is opened: a refused run leaves its
// bytes (and its folder) exactly as they were.
TEST_F(RefusalTest, ARefusedRunLeavesTheSaveAsItWas) {
    const std::string script = dir.File("bad.txt");
    std::ofstream(script) << "wait 1\nclick Canvas/NoSuchButton\n";
    const std::string folder = dir.File("a-folder");
    fs::create_directory(folder);
    const struct {
        const char* what;
        std::vector<std::string> args;
        // Status 64 stands for a bad command line or script, 2 for content that cannot be played.
        int status;
        const char* line;  // the start of the refusal's first line
    } cases[] = {
        {"a script naming no object", {"play", "--script", script}, 64, ""},
        {"a script that is a folder",
         {"play", "--script", folder},
         64,
         "--script wants a script file that can be read;"},
        {"a missing script",
         {"play", "--script", dir.File("none.txt")},
         64,
         "--script wants a script file that can be read;"},
        {"a missing content folder", {"play", "--content", dir.File("nowhere")}, 2, ""},
        {"an empty content folder", {"play", "--content", folder, "--mission", "1"}, 2, ""},
        {"--mission with --missions",
         {"play", "--mission", "2", "--missions", "3"},
         64,
         "--mission and --missions do not go together"},
        {"mission 0",
         {"play", "--mission", "0"},
         64,
         "--mission wants a mission number from 1 to 50, not \"0\"."},
        {"mission 51",
         {"play", "--mission", "51"},
         64,
         "--mission wants a mission number from 1 to 50, not \"51\"."},
        {"mission -3", {"play", "--mission", "-3"}, 64, "--mission wants a mission number"},
    };
    // The snapshot is taken once, after the seeding, and every case is held against it, so a
    // change made by one case also fails those after it.
    const auto before = test::FolderFiles(saveDir);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto r = Longshot(c.args);
        EXPECT_EQ(r.exitCode, c.status) << r.out << r.err;
        EXPECT_EQ(r.out, "") << "refused before play";
        EXPECT_EQ(r.err.rfind(c.line, 0), 0u) << r.err;
        // Comparing inside EXPECT_TRUE keeps a mismatch from printing the bytes of the save;
        // SCOPED_TRACE names the case instead.
        EXPECT_TRUE(test::FolderFiles(saveDir) == before) << "the refused run touched the save";
    }
}

// A refusal quotes what it refuses in at most 80 characters, however long
// it was: a line stays short.
TEST_F(RefusalTest, AHugeValueIsQuotedShort) {
    const std::string huge(120000, 'x');  // about as long as one argument may be
    const std::string script = dir.File("huge.txt");
    // 5 << 20 is 5,242,880 characters, far more than the single argument above, so text of this
    // size comes in through a file. The next script doubles it and has no command word at all.
    std::ofstream(script) << "click " << std::string(5 << 20, 'p') << "\n";
    const std::string longLine = dir.File("long-line.txt");
    std::ofstream(longLine) << std::string(10 << 20, 'z') << "\n";
    const std::vector<std::vector<std::string>> lines = {
        {huge},
        {"save", huge},
        {"play", "--pilot", huge},
        {"play", "--mission", huge},
        {"play", "--ads", huge},
        {"play", huge},
        {"play", "--" + huge},
        {"simulate", "--missions", huge},
        {"play", "--script", script},
        {"play", "--script", longLine},
        {"save", "set", huge, "1"},
        {"save", "set", "CurrentCash", huge},
    };
    for (const auto& args : lines) {
        // The second argument is cut to 20 characters for the trace, and the size is checked first
        // because one case has a single argument.
        SCOPED_TRACE(args[0] + " " + (args.size() > 1 ? args[1].substr(0, 20) : ""));
        const auto r = Longshot(args);
        EXPECT_NE(r.exitCode, 0);
        EXPECT_FALSE(r.err.empty());
        // The script's lines also name the file and, for a word that is no
        // command, the commands there are.
        const size_t bound = args.size() > 1 && args[1] == "--script" ? 250u : 200u;
        for (const std::string& line : test::OutputLines(r.err))
            EXPECT_LT(line.size(), bound) << line.substr(0, 300);
        // The ellipsis shows that the value was quoted and shortened; a message that left it out
        // altogether would also pass the length check.
        EXPECT_NE(r.err.find("…"), std::string::npos) << r.err.substr(0, 300);
    }
}

// The analytics file belongs to its save: two saves in one folder each
// write their own, numbered on their own.
TEST_F(RefusalTest, TwoSavesInOneFolderKeepTheirOwnAnalytics) {
    // An older game's file beside the first save is taken over by it.
    std::ofstream(saveDir / "analytics.jsonl")
        << "{\"name\":\"Current_Scene_MainMenu\",\"seq\":1}\n";
    const std::string other = (saveDir / "other.db").string();
    // The seeded save runs first, while the old file is still there. The other one then has
    // nothing to take over and starts its own numbering.
    for (const std::string& s : {save, other}) {
        const auto r = test::RunProcess(
            {LONGSHOT_BINARY, "--save", s, "play", "--mission", "2", "--frames", "30"});
        ASSERT_EQ(r.exitCode, 0) << r.err;
    }
    // The old file is moved and not copied; left in place, it could be taken over a second time.
    EXPECT_FALSE(fs::exists(saveDir / "analytics.jsonl"));
    const std::vector<std::string> mine =
        test::OutputLines(test::FileBytes(saveDir / "progress.db.analytics.jsonl"));
    const std::vector<std::string> theirs =
        test::OutputLines(test::FileBytes(saveDir / "other.db.analytics.jsonl"));
    // The first file needs two lines, the old one and at least one new one, before they can be
    // indexed below.
    ASSERT_GE(mine.size(), 2u);
    ASSERT_GE(theirs.size(), 1u);
    EXPECT_EQ(mine[0], "{\"name\":\"Current_Scene_MainMenu\",\"seq\":1}") << "the old lines kept";
    // Numbering goes on from the old line: that was 1, so the first new event is 2, while the
    // other save begins at 1.
    EXPECT_NE(mine[1].find("\"seq\":2}"), std::string::npos) << mine[1];
    EXPECT_NE(theirs[0].find("\"seq\":1}"), std::string::npos) << theirs[0];
}

// A save with every mission won plays the last one once more, says so, and
// stops there however many missions were asked for.
TEST_F(RefusalTest, AWonOutSaveSaysSoAndStopsAfterTheLastMission) {
    ASSERT_EQ(Longshot({"save", "set", "UnlockedLevels", "50"}).exitCode, 0);
    ASSERT_EQ(Longshot({"save", "set", "CutshotScene", "1"}).exitCode, 0);
    // Thirty frames are enough to get the message out without playing mission 50 through.
    const auto r = Longshot({"play", "--missions", "3", "--frames", "30"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(
        r.out.find("All 50 missions are won in this save: the furthest, mission 50, is played "
                   "again, and the run stops after it."),
        std::string::npos)
        << r.out;
}

// What the save's table store_aside keeps, "key: stored" a line.
std::string AsideTable(const std::string& save) {
    // Both handles start as null because SQLite accepts null in finalize and close, so the
    // clean-up below works whichever step failed.
    sqlite3* db = nullptr;
    std::string rows;
    sqlite3_stmt* stmt = nullptr;
    // Opened read-only, a missing save is not created by looking at it. If the file or the table
    // is not there, the result has no rows and the caller's comparison fails.
    if (sqlite3_open_v2(save.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(db, "SELECT key, stored FROM store_aside ORDER BY key", -1, &stmt,
                           nullptr) == SQLITE_OK) {
        while (sqlite3_step(stmt) == SQLITE_ROW)
            rows += std::string(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))) +
                    ": " + reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1)) + "\n";
    }
    // The statement goes before the connection: sqlite3_close refuses to close while a statement
    // is still open.
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return rows;
}

// A whole number stored as a float, as another program (or an older
// `save set --float`) left it: a mission reads it as the number, never as 0,
// and the odd value is kept aside.
TEST_F(RefusalTest, AWholeFloatInAnIntKeyLivesThroughAMission) {
    const std::string odd = (saveDir / "odd.db").string();
    {
        // The store lives only in this block, so it is released before the child process opens the
        // same file.
        engine::Log log;
        std::string error;
        auto store = engine::ProgressStore::OpenFile(odd, log, error);
        ASSERT_TRUE(store) << error;
        // This puts a float under a key the game reads as an int, which is the odd state under
        // test.
        store->SetFloat("UnlockedLevels", 3.0f);
        store->SetInt("CutshotScene", 1);
    }
    const auto r = test::RunProcess({LONGSHOT_BINARY, "--save", odd, "play", "--mission", "1"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("Mission 1 won"), std::string::npos) << r.out;
    EXPECT_NE(r.err.find("\"UnlockedLevels\" holds the float 3 where the game reads an int; it "
                         "reads as 3"),
              std::string::npos)
        << r.err;
    // The key still shows the float after a whole mission, so reading it as 3 did not rewrite it.
    // Mission 1 lies below the 3 already unlocked, so winning it gives no new value to store.
    const auto show = test::RunProcess({LONGSHOT_BINARY, "--save", odd, "save", "show"});
    EXPECT_NE(show.out.find("UnlockedLevels float 3\n"), std::string::npos) << show.out;
    EXPECT_EQ(AsideTable(odd), "UnlockedLevels: float 3\n");
}

// The files the game reads besides the scenes' objects are checked like
// them: `content validate` names what is wrong, and play refuses it.
struct BrokenFile {
    // This becomes the test's name, so it must be unique in the list and hold only letters, digits
    // or underscores.
    const char* what;
    const char* file;  // under the content folder
    // Called with the full path of the file inside the test's own copy of the content.
    std::function<void(const fs::path&)> breakIt;
};

class BrokenSettingsTest : public testing::TestWithParam<BrokenFile> {};

TEST_P(BrokenSettingsTest, IsToldByValidateAndRefusedByPlay) {
    const BrokenFile& c = GetParam();
    test::TempDir dir;
    const fs::path content = dir.Path() / "content";
    // The damage is done to a copy, so the content the other tests read stays whole.
    fs::copy(LONGSHOT_TEST_CONTENT_DIR, content, fs::copy_options::recursive);
    // The untouched copy must pass first; otherwise a problem found later could not be put down to
    // breakIt.
    ASSERT_TRUE(longshot::CheckContentFiles(content.string()).empty());
    c.breakIt(content / c.file);
    const std::vector<std::string> problems = longshot::CheckSettingsFiles(content.string());
    // Exactly one problem is wanted: the break must be found, and must not set off further reports
    // about other files.
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find(c.file), std::string::npos) << problems[0];

    const std::string save = dir.File("progress.db");
    const auto r = test::RunProcess(
        {LONGSHOT_BINARY, "--save", save, "play", "--content", content.string(), "--mission", "1"});
    EXPECT_EQ(r.exitCode, 2) << r.out << r.err;
    EXPECT_EQ(r.out, "");
    // The binary's first error line must equal the checker's text word for word. at(0) throws when
    // nothing was printed, where plain indexing would be undefined.
    EXPECT_EQ(test::OutputLines(r.err).at(0), problems[0]);
    EXPECT_FALSE(fs::exists(save)) << "refused before the save was opened";
}

void Write(const fs::path& file, const std::string& text) {
    std::ofstream(file, std::ios::trunc) << text;
}

INSTANTIATE_TEST_SUITE_P(
    Files, BrokenSettingsTest,
    testing::Values(
        BrokenFile{"SoundsMissing", "sounds.json", [](const fs::path& f) { fs::remove(f); }},
        BrokenFile{"SoundsNotJson", "sounds.json",
                   [](const fs::path& f) { Write(f, "{\"sounds\": ["); }},
        BrokenFile{"SoundsUnknownKind", "sounds.json",
                   [](const fs::path& f) {
                       // This is well-formed JSON with an unknown kind, so it gets past the parser
                       // and must be caught by the check of the values.
                       Write(f, "{\"sounds\": [{\"name\": \"a\", \"kind\": \"Banjo\"}]}");
                   }},
        BrokenFile{"AdsMissing", "settings/ads.json", [](const fs::path& f) { fs::remove(f); }},
        BrokenFile{"AdsNotAnObject", "settings/ads.json",
                   [](const fs::path& f) { Write(f, "[1, 2]"); }},
        BrokenFile{"AdsAFolder", "settings/ads.json",
                   [](const fs::path& f) {
                       // The file has to go first, because a folder cannot be created under a name
                       // that a file still holds.
                       fs::remove(f);
                       fs::create_directory(f);
                   }},
        BrokenFile{"AdsUnknownKey", "settings/ads.json",
                   [](const fs::path& f) { Write(f, "{\"gameMode\": \"Live\", \"colour\": 3}"); }}),
    [](const auto& info) { return std::string(info.param.what); });

// Validate reads them too, beside its scenes.
TEST(ContentFilesValidateTest, ValidateNamesABrokenSoundsFile) {
    test::TempDir dir;
    const fs::path content = dir.Path() / "content";
    fs::copy(LONGSHOT_TEST_CONTENT_DIR, content, fs::copy_options::recursive);
    // One file is broken in an otherwise whole copy, so the first problem reported must be about
    // it.
    Write(content / "sounds.json", "not json");
    const longshot::ValidationReport report = longshot::ValidateContent(content.string(), "", 1, 0);
    ASSERT_FALSE(report.problems.empty());
    EXPECT_NE(report.problems[0].find("sounds.json"), std::string::npos) << report.problems[0];
}

}  // namespace

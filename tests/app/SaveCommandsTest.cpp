/*
 * Runs the `save` commands of the built game as separate processes on a progress file in a
 * temporary folder, and checks the exit status, the exact output and what is left on disk. Run
 * puts the binary in front of the arguments, and Save adds the path of the test's own file before
 * handing over to Run. A value set by one process and read by another can only have travelled
 * through the file. Where a test needs a state the commands would not produce, it writes through
 * ProgressStore, or takes a lock with SQLite directly, before the command starts.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/store/ProgressStore.h"
#include "support/RunProcess.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// Reads the file as raw bytes; the empty braces are the end-of-stream iterator. A file that cannot
// be opened gives an empty string.
std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

test::ProcessOptions WithEnv(std::vector<std::string> env) {
    test::ProcessOptions options;
    options.env = std::move(env);
    return options;
}

// nullopt and an empty string are separate cases for the reset tests: no input given, and input
// with nothing in it.
test::ProcessOptions WithInput(std::optional<std::string> input) {
    test::ProcessOptions options;
    options.input = std::move(input);
    return options;
}

class LongshotCommandTest : public ::testing::Test {
protected:
    // EXPECT and not ASSERT, because a failed ASSERT returns without a value and does not compile
    // in a function that returns a result. The test goes on to its own checks even after a timeout
    // or a signal.
    test::ProcessResult Run(std::vector<std::string> args, test::ProcessOptions options = {}) {
        args.insert(args.begin(), LONGSHOT_BINARY);
        auto result = test::RunProcess(args, options);
        EXPECT_FALSE(result.timedOut);
        EXPECT_EQ(result.signal, 0) << result.err;
        return result;
    }
    // `longshot --save <save> args...`
    test::ProcessResult Save(std::vector<std::string> args, test::ProcessOptions options = {}) {
        args.insert(args.begin(), {"--save", save});
        return Run(std::move(args), std::move(options));
    }

    // Has to stand before `save`: members are initialised in order of declaration, and `save` is
    // built from it.
    test::TempDir dir;
    std::string save = dir.File("progress.db");
};

TEST_F(LongshotCommandTest, AValueSetByOneRunIsReadByTheNext) {
    auto set = Save({"save", "set", "CurrentCash", "300"});
    ASSERT_EQ(set.exitCode, 0) << set.err;
    ASSERT_EQ(Save({"save", "set", "Volume", "0.25", "--float"}).exitCode, 0);
    ASSERT_EQ(Save({"save", "set", "Diamond", "3"}).exitCode, 0);

    auto get = Save({"save", "get", "CurrentCash"});
    EXPECT_EQ(get.exitCode, 0) << get.err;
    EXPECT_EQ(get.out, "300\n");
    EXPECT_EQ(Save({"save", "get", "Volume"}).out, "0.25\n");

    auto show = Save({"save", "show"});
    EXPECT_EQ(show.exitCode, 0) << show.err;
    // Sorted by key and not by time of writing: Diamond was set last but comes before Volume.
    EXPECT_EQ(show.out, "CurrentCash int 300\nDiamond int 3\nVolume float 0.25\n");

    // The global option may also come after the command.
    auto after = Run({"save", "get", "CurrentCash", "--save", save});
    EXPECT_EQ(after.out, "300\n") << after.err;
}

// A missing key is no failure: the status stays 0, stdout holds just the number, and the remark
// goes to stderr where it cannot mix with the value.
TEST_F(LongshotCommandTest, AMissingKeyPrintsZeroAndSaysSo) {
    auto get = Save({"save", "get", "UnlockedLevels"});
    EXPECT_EQ(get.exitCode, 0);
    EXPECT_EQ(get.out, "0\n");
    EXPECT_NE(get.err.find("UnlockedLevels is not set"), std::string::npos) << get.err;
}

TEST_F(LongshotCommandTest, LookingCreatesNothingAndSettingCreatesTheFolders) {
    const std::string nested = dir.File("a/b/x.db");
    auto show = Run({"--save", nested, "save", "show"});
    EXPECT_EQ(show.exitCode, 0) << show.err;
    EXPECT_EQ(show.out, "");
    EXPECT_EQ(show.err, "No progress is saved in " + nested + " yet.\n");
    auto get = Run({"--save", nested, "save", "get", "CurrentCash"});
    EXPECT_EQ(get.exitCode, 0) << get.err;
    EXPECT_EQ(get.out, "0\n");
    EXPECT_FALSE(fs::exists(dir.File("a"))) << "a look created a folder";

    ASSERT_EQ(Run({"--save", nested, "save", "set", "Diamond", "1"}).exitCode, 0);
    EXPECT_TRUE(fs::is_regular_file(nested));
    // Looking at a save leaves its folder exactly as it was.
    std::vector<std::string> before;
    // Comparing the names before and after would show a journal or other side file left by a read.
    // Both lists are sorted, since directory_iterator promises no order.
    for (const auto& entry : fs::directory_iterator(dir.File("a/b")))
        before.push_back(entry.path().filename().string());
    EXPECT_EQ(Run({"--save", nested, "save", "show"}).out, "Diamond int 1\n");
    EXPECT_EQ(Run({"--save", nested, "save", "get", "Diamond"}).out, "1\n");
    std::vector<std::string> after;
    for (const auto& entry : fs::directory_iterator(dir.File("a/b")))
        after.push_back(entry.path().filename().string());
    std::sort(before.begin(), before.end());
    std::sort(after.begin(), after.end());
    EXPECT_EQ(after, before);
}

TEST_F(LongshotCommandTest, AKeyThatIsNotPlainIsShownQuoted) {
    // The keys stand in byte order because `show` prints them sorted while `expected` is built in
    // the order of this list. Each key's value is its index, so "two words" at index 6 must read
    // back as 6; a key added before it changes that number too.
    const std::vector<std::pair<std::string, std::string>> keys = {
        {"back\\slash", R"("back\\slash")"}, {"it's", R"("it's")"},
        {"new\nline", R"("new\nline")"},     {"plain_Key-1.x", "plain_Key-1.x"},
        {"say \"hi\"", R"("say \"hi\"")"},   {"tab\there", R"("tab\there")"},
        {"two words", R"("two words")"},
    };
    // `save set` takes only the game's own keys: these come in as another
    // program (or an older game) would have stored them.
    std::string expected;
    {
        // The inner block ends the store's life before the commands below open the same file.
        engine::Log log;
        std::string error;
        auto store = engine::ProgressStore::OpenFile(save, log, error);
        ASSERT_TRUE(store) << error;
        for (size_t i = 0; i < keys.size(); ++i) {
            store->SetInt(keys[i].first, static_cast<int>(i));
            expected += keys[i].second + " int " + std::to_string(i) + "\n";
        }
    }
    EXPECT_EQ(Save({"save", "show"}).out, expected);
    EXPECT_EQ(Save({"save", "get", "two words"}).out, "6\n");
    auto missing = Save({"save", "get", "no\nsuch key"});
    EXPECT_EQ(missing.err, "\"no\\nsuch key\" is not set; a missing int reads as 0.\n");
}

// Goes through Run, as Save would pass a path and hide the default. XDG_DATA_HOME is used when it
// has a value; the second run gives that name no value and has to fall back to .local/share under
// HOME. Neither folder exists beforehand, so the command creates them.
TEST_F(LongshotCommandTest, TheDefaultSaveFileLivesUnderTheDataFolder) {
    auto xdg = Run({"save", "set", "Diamond", "1"}, WithEnv({"XDG_DATA_HOME=" + dir.File("data")}));
    EXPECT_EQ(xdg.exitCode, 0) << xdg.err;
    EXPECT_TRUE(fs::is_regular_file(dir.File("data/longshot/progress.db")));

    auto home = Run({"save", "set", "Diamond", "1"},
                    WithEnv({"XDG_DATA_HOME", "HOME=" + dir.File("home")}));
    EXPECT_EQ(home.exitCode, 0) << home.err;
    EXPECT_TRUE(fs::is_regular_file(dir.File("home/.local/share/longshot/progress.db")));
}

// `plain` is a regular file, so no folder can be made beneath it. Unlike a path that merely does
// not exist yet, this fails even for `show` and `get`, with status 1 and exactly one newline on
// stderr.
TEST_F(LongshotCommandTest, ASaveFolderThatCannotBeCreatedFailsWithOneClearLine) {
    std::ofstream(dir.File("plain")) << "a regular file";
    for (const char* command : {"show", "get"}) {
        std::vector<std::string> args = {"--save", dir.File("plain/sub/x.db"), "save", command};
        if (std::string(command) == "get") args.push_back("CurrentCash");
        auto result = Run(args);
        EXPECT_EQ(result.exitCode, 1) << command;
        EXPECT_EQ(result.out, "") << command;
        EXPECT_NE(result.err.find(dir.File("plain")), std::string::npos) << result.err;
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    }
}

// SQLite's own wording, which the player should never have to read.
constexpr const char* kSqliteWords[] = {"database is locked", "readonly database", "unable to open",
                                        "attempt to write"};

TEST_F(LongshotCommandTest, AReadOnlyOrLockedSaveIsToldInOurWordsAndCanStillBeShown) {
    // Root may write any file: the permission cases run as nobody.
    const bool root = geteuid() == 0;
    // As root, and with no way to drop that, the read-only cases would prove nothing, because root
    // writes despite the permission bits.
    if (root && !fs::exists("/usr/bin/setpriv")) GTEST_SKIP() << "no setpriv to drop root";
    // Calls RunProcess directly, since Run would put the game's binary in front of setpriv. The
    // second insert goes before the first, giving setpriv, its options, the binary, `--save`, the
    // path and then the arguments.
    auto asPlayer = [&](std::vector<std::string> args) {
        args.insert(args.begin(), {LONGSHOT_BINARY, "--save", save});
        if (root)
            args.insert(args.begin(),
                        {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"});
        return test::RunProcess(args);
    };
    // Gives the files to the user that asPlayer switches to, so the owner bits set by `spoil`
    // apply to that user. The iterator does not yield the top folder itself, which is why it gets
    // its own chown.
    auto handOver = [&] {
        if (!root) return;
        for (const auto& entry : fs::recursive_directory_iterator(dir.Path())) {
            EXPECT_EQ(chown(entry.path().c_str(), 65534, 65534), 0);
        }
        EXPECT_EQ(chown(dir.Path().c_str(), 65534, 65534), 0);
    };

    // `spoil` brings the trouble about and `mend` takes it away again, so that the next round can
    // write its 300 and the folder can be removed at the end.
    struct Case {
        const char* name;
        std::function<void()> spoil;
        std::function<void()> mend;
        const char* told;
    };
    sqlite3* other = nullptr;
    const Case cases[] = {
        {"a read-only file",
         [&] { fs::permissions(save, fs::perms::owner_read | fs::perms::group_read); },
         [&] { fs::permissions(save, fs::perms::owner_read | fs::perms::owner_write); },
         "is read-only, so the game cannot save progress in it"},
        {"a read-only folder",
         [&] {
             // The file itself stays writable here, but SQLite keeps its journal beside the
             // database and cannot create it in a folder without write permission.
             fs::permissions(dir.Path(), fs::perms::owner_read | fs::perms::owner_exec |
                                             fs::perms::others_read | fs::perms::others_exec);
         },
         [&] { fs::permissions(dir.Path(), fs::perms::owner_all); },
         "of the progress file cannot be written"},
        {"a file another program locks",
         [&] {
             // BEGIN IMMEDIATE takes the write lock at once without changing any data. Other
             // connections can still read, which is why `show` has to work during this case as
             // well.
             ASSERT_EQ(sqlite3_open(save.c_str(), &other), SQLITE_OK);
             ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr),
                       SQLITE_OK);
         },
         [&] {
             sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
             sqlite3_close(other);
         },
         "another program holds a lock on it; close that program and try again"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(Save({"save", "set", "CurrentCash", "300"}).exitCode, 0);
        handOver();
        c.spoil();
        // Setting a value and playing both need to write, so both must be turned away with the
        // same single line.
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{"save", "set", "CurrentCash", "5"},
              std::vector<std::string>{"play", "--mission", "1", "--frames", "5"}}) {
            auto refused = asPlayer(args);
            EXPECT_EQ(refused.exitCode, 1) << args[0];
            EXPECT_NE(refused.err.find(c.told), std::string::npos) << refused.err;
            EXPECT_EQ(std::count(refused.err.begin(), refused.err.end(), '\n'), 1) << refused.err;
            for (const char* words : kSqliteWords)
                EXPECT_EQ(refused.err.find(words), std::string::npos) << refused.err;
        }
        // Still 300 and not 5: the refused command stored nothing, and reading works in spite of
        // the trouble.
        auto show = asPlayer({"save", "show"});
        EXPECT_EQ(show.exitCode, 0) << show.err;
        EXPECT_EQ(show.out, "CurrentCash int 300\n");
        c.mend();
    }
}

// `save set` writes only what the game would: its own keys, each within its
// range and of its type. Everything else is refused with status 64 before
// the file is opened.
TEST_F(LongshotCommandTest, SetRefusesWhatTheGameWouldNotStore) {
    ASSERT_EQ(Save({"save", "set", "CurrentCash", "300"}).exitCode, 0);
    const std::string before = ReadBytes(save);
    // Each message is a part of the expected line, so one full sentence per kind is enough and the
    // rest can be short. 2147483648 and -2147483649 lie one step outside a 32-bit int and fail as
    // numbers, while -1 is a valid int and fails only on the key's range. In the same way 1e40 is
    // too large for a float, but 2 is a good float outside Volume's 0 to 1.
    const struct {
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {{"CurrentCash", "abc"}, "\"CurrentCash\" wants a whole 32-bit number, not \"abc\"."},
        {{"CurrentCash", "12.5"}, "wants a whole 32-bit number"},
        {{"CurrentCash", "2147483648"}, "wants a whole 32-bit number"},
        {{"CurrentCash", "-2147483649"}, "wants a whole 32-bit number"},
        {{"CurrentCash", "12abc"}, "wants a whole 32-bit number"},
        {{"CurrentCash", " 12"}, "wants a whole 32-bit number"},
        {{"CurrentCash", ""}, "wants a whole 32-bit number"},
        {{"CurrentCash", "-1"}, "\"CurrentCash\" takes a value from 0 to 2147483647, not \"-1\"."},
        {{"Diamond", "-7"}, "takes a value from 0 to 2147483647"},
        {{"UnlockedLevels", "-7"}, "\"UnlockedLevels\" takes a value from 0 to 50, not \"-7\"."},
        {{"UnlockedLevels", "51"}, "takes a value from 0 to 50"},
        {{"UnlockedLevels", "2.5", "--float"}, "\"UnlockedLevels\" holds a whole number: --float"},
        {{"UnlockedLevels", "3", "--float"}, "holds a whole number: --float"},
        {{"SelectedVehicle", "12"}, "takes a value from 0 to 11"},
        {{"ScoutScope", "6"}, "takes a value from 0 to 5"},
        {{"Scout", "2"}, "takes a value from 0 to 1"},
        {{"ScoutTexture9", "1"}, "is not a key the game keeps"},
        {{"Bogus", "1"}, "\"Bogus\" is not a key the game keeps"},
        {{"", "1"}, "save set wants a key, not an empty text."},
        {{"Volume", "loud", "--float"}, "\"Volume\" wants a finite float, not \"loud\"."},
        {{"Volume", "nan", "--float"}, "wants a finite float"},
        {{"Volume", "inf", "--float"}, "wants a finite float"},
        {{"Volume", "1e40", "--float"}, "wants a finite float"},
        {{"Volume", "0.5x", "--float"}, "wants a finite float"},
        {{"Volume", "2", "--float"}, "\"Volume\" takes a value from 0 to 1, not \"2\"."},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"save", "set"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        auto result = Save(args);
        SCOPED_TRACE(c.args[0] + " " + c.args[1]);
        // Status 64 is for a refused argument; trouble with the file itself gives 1 in the tests
        // above.
        EXPECT_EQ(result.exitCode, 64);
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
        EXPECT_NE(result.err.find("Nothing was changed."), std::string::npos) << result.err;
        EXPECT_EQ(test::OutputLines(result.err).size(), 1u) << result.err;
    }
    // EXPECT_TRUE on the comparison, because EXPECT_EQ would print both database files when they
    // differ.
    EXPECT_TRUE(ReadBytes(save) == before) << "a refusal wrote to the save";
    EXPECT_EQ(Save({"save", "show"}).out, "CurrentCash int 300\n") << "nothing was changed";
    // What the game keeps, within range, goes in; a float key takes a
    // whole number without --float.
    for (const std::vector<std::string>& good : {std::vector<std::string>{"UnlockedLevels", "50"},
                                                 {"ScoutScope", "5"},
                                                 {"ScoutTexture3", "1"},
                                                 {"SelectedVehicle", "11"},
                                                 {"Volume", "1"}}) {
        std::vector<std::string> args = {"save", "set"};
        args.insert(args.end(), good.begin(), good.end());
        auto result = Save(args);
        EXPECT_EQ(result.exitCode, 0) << good[0] << ": " << result.err;
    }
    // The "1" was given without --float, yet it is kept as a float because the key decides the
    // type, as `show` confirms.
    EXPECT_EQ(Save({"save", "get", "Volume"}).out, "1\n");
    EXPECT_NE(Save({"save", "show"}).out.find("Volume float 1\n"), std::string::npos);
    // A refused key as long as one argument may be is quoted in a short line.
    auto huge = Save({"save", "set", std::string(120000, 'k'), "1"});
    // The size is counted in bytes and covers the whole message, so the key of 120000 letters must
    // be cut, with an ellipsis marking the cut.
    EXPECT_EQ(huge.exitCode, 64);
    EXPECT_LT(huge.err.size(), 200u);
    EXPECT_NE(huge.err.find("kkk…\" is not a key"), std::string::npos) << huge.err.substr(0, 300);
}

TEST_F(LongshotCommandTest, ResetWithYesRemovesEverything) {
    ASSERT_EQ(Save({"save", "set", "CurrentCash", "300"}).exitCode, 0);
    auto reset = Save({"save", "reset", "--yes"});
    EXPECT_EQ(reset.exitCode, 0) << reset.err;
    EXPECT_EQ(Save({"save", "show"}).out, "");
}

TEST_F(LongshotCommandTest, ResetAsksAndAnythingButYesKeepsTheProgress) {
    ASSERT_EQ(Save({"save", "set", "CurrentCash", "300"}).exitCode, 0);
    // No input and empty input count as a no. "yess" shows that the answer is compared whole and
    // not by its first letter. Declining is a normal end with status 0, and the cash is read again
    // after each answer to show that nothing was lost.
    const std::optional<std::string> answers[] = {std::nullopt, "", "n\n", "no\n", "yess\n"};
    for (const auto& answer : answers) {
        SCOPED_TRACE(answer.value_or("<no stdin>"));
        auto reset = Save({"save", "reset"}, WithInput(answer));
        EXPECT_EQ(reset.exitCode, 0) << reset.err;
        EXPECT_NE(reset.out.find("Reset all progress in " + save + "? [y/N]"), std::string::npos)
            << reset.out;
        EXPECT_EQ(Save({"save", "get", "CurrentCash"}).out, "300\n");
    }

    auto yes = Save({"save", "reset"}, WithInput("y\n"));
    EXPECT_EQ(yes.exitCode, 0) << yes.err;
    EXPECT_EQ(Save({"save", "show"}).out, "");
}

// No value was set first, so the file does not exist when the question is answered, and asking
// must not bring it into being.
TEST_F(LongshotCommandTest, ADeclinedResetDoesNotCreateTheFile) {
    auto reset = Save({"save", "reset"}, WithInput("n\n"));
    EXPECT_EQ(reset.exitCode, 0);
    EXPECT_FALSE(fs::exists(save));
}

TEST_F(LongshotCommandTest, HelpListsTheCommandsAndVersionNamesTheRelease) {
    auto help = Run({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    // Only single words are looked for, so the help can be reworded as long as these names stay in
    // it.
    for (const char* word : {"play", "save", "--save", "--version"})
        EXPECT_NE(help.out.find(word), std::string::npos) << word << " missing from\n" << help.out;

    auto saveHelp = Run({"save", "--help"});
    for (const char* word : {"show", "get", "set", "reset"})
        EXPECT_NE(saveHelp.out.find(word), std::string::npos) << word;

    auto version = Run({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    // The pieces join into one string at compile time, so LONGSHOT_VERSION has to be a string
    // literal.
    EXPECT_EQ(version.out, "longshot " LONGSHOT_VERSION "\n");
}

// In each row args[1] is the option, and the error has to name it. The exact status is left open;
// it only must not be 0.
TEST_F(LongshotCommandTest, PlayRefusesUnknownChoices) {
    const std::vector<std::string> cases[] = {
        {"play", "--pilot", "human"},
        {"play", "--ads", "always"},
        {"play", "--mission", "three"},
        {"play", "--frames", "many"},
    };
    for (const auto& args : cases) {
        auto result = Save(args);
        EXPECT_NE(result.exitCode, 0) << args[1];
        EXPECT_NE(result.err.find(args[1]), std::string::npos) << result.err;
    }
}

}  // namespace

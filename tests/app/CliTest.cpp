// The `longshot` command line as a person meets it: what each kind of line
// prints and the status it exits with.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "support/RunProcess.h"
#include "support/TempDir.h"

namespace {

// Every line of `got` starts with the matching entry of `prefixes`, and there
// are as many of each.
testing::AssertionResult LinesStartWith(const std::string& got,
                                        const std::vector<std::string>& prefixes) {
    // Splitting is left to test::OutputLines, so what counts as a line, for instance with text
    // after the last newline, is decided there and applies to both streams alike.
    const std::vector<std::string> lines = test::OutputLines(got);
    // The counts are compared before any text. When they differ, `ok` is already false and the
    // loop never runs, so prefixes[i] cannot be read past the end of the shorter list.
    bool ok = lines.size() == prefixes.size();
    // rfind with a start position of 0 can match only at the beginning of the line, which makes it
    // a starts-with test. An empty prefix would match any line, so a row must give enough text to
    // tell its message from others.
    for (size_t i = 0; ok && i < lines.size(); ++i) ok = lines[i].rfind(prefixes[i], 0) == 0;
    if (ok) return testing::AssertionSuccess();
    // The failure shows every wanted prefix and then the raw text, so a wrong count and a wrong
    // wording can both be read from one report.
    auto failure = testing::AssertionFailure() << "wanted " << prefixes.size() << " lines:\n";
    for (const auto& p : prefixes) failure << "  " << p << "...\n";
    return failure << "got " << lines.size() << ":\n" << got;
}

// Rows are filled by position, so the order of these fields is part of every row below. An empty
// `out` or `err` is a demand too: that stream must then print no line at all, because
// LinesStartWith compares counts.
struct CliCase {
    const char* what;
    // After the program's name. "@SAVE" is a fresh progress file, "@FILE" an
    // existing regular file, "@EMPTY" an empty folder.
    std::vector<std::string> args;
    // With nullopt no setup command runs, so @SAVE is then a path at which no file has been made
    // yet. A number is stored through the program itself before the tested run.
    std::optional<int> storedUnlocked;  // "UnlockedLevels" in @SAVE before the run
    int status;
    // Only the beginning is checked because a line may end in something that varies, such as the
    // details after "Mission 1 won: ". The number of lines is still exact.
    std::vector<std::string> out;  // the stdout lines, each as a prefix
    std::vector<std::string> err;  // the stderr lines, each as a prefix
};

// GoogleTest finds this by the argument's type and uses it when it shows the parameter. Without it
// a failing row would be shown as raw bytes.
void PrintTo(const CliCase& c, std::ostream* os) {
    *os << c.what;
}

class CliTest : public testing::TestWithParam<CliCase> {};

// Each row runs in three stages: build the folder and placeholders, optionally store progress with
// a first process, then run the tested line and compare its status, stdout and stderr.
TEST_P(CliTest, PrintsItsLinesAndExitsWithItsStatus) {
    const CliCase& c = GetParam();
    // A new folder for each row keeps progress written by one run from changing what the next one
    // prints, whatever order the rows run in.
    test::TempDir dir;
    const std::string save = dir.File("progress.db");
    // "@FILE" becomes a path below this regular file, so the folder meant to hold progress.db
    // cannot be created. The unnamed stream closes at the end of the statement, which puts the
    // file on disk before the program starts.
    std::ofstream(dir.File("file")) << "not a folder";
    std::filesystem::create_directories(dir.File("empty"));
    // The default progress file, for lines without --save, lands here too.
    test::ProcessOptions env;
    // The first entry gives a value, while the other three are bare names. The expected text says
    // DISPLAY and WAYLAND_DISPLAY are not set, so rows that play depend on these entries even when
    // the tests are started from a desktop.
    env.env = {"XDG_DATA_HOME=" + dir.File("data"), "DISPLAY", "WAYLAND_DISPLAY",
               "SDL_VIDEODRIVER"};
    // Storing the value with `save set` leaves the file format to the program, so this test need
    // not know it. The assertion stops the row if that fails, since the later output would then
    // describe a different save.
    if (c.storedUnlocked) {
        auto set = test::RunProcess({LONGSHOT_BINARY, "--save", save, "save", "set",
                                     "UnlockedLevels", std::to_string(*c.storedUnlocked)});
        ASSERT_EQ(set.exitCode, 0) << set.err;
    }
    std::vector<std::string> argv = {LONGSHOT_BINARY};
    // A placeholder is replaced only when it is the whole argument. Any other text, the empty
    // string included, is passed on unchanged, which the rows with an empty path need.
    for (const std::string& a : c.args) {
        argv.push_back(a == "@SAVE"    ? save
                       : a == "@FILE"  ? dir.File("file") + "/progress.db"
                       : a == "@EMPTY" ? dir.File("empty")
                                       : a);
    }
    const auto r = test::RunProcess(argv, env);
    // These are expectations, not assertions, so one run reports a wrong status together with
    // wrong text on either stream.
    EXPECT_EQ(r.exitCode, c.status) << r.out << r.err;
    EXPECT_TRUE(LinesStartWith(r.out, c.out)) << "stdout";
    EXPECT_TRUE(LinesStartWith(r.err, c.err)) << "stderr";
}

// Tests run with no display, so play is headless and says why first.
const std::string kNoDisplay =
    "No display (DISPLAY and WAYLAND_DISPLAY are not set): playing headless, ";
// Two rows share this text, one with --save before the command and one after it, so both positions
// must be refused in the same words.
const std::string kSaveIs = "--save wants the path of a progress file, not an empty text.";

// Rows expect 64 for a malformed line, such as a bad value or a missing command; 2 for an unknown
// command or refused content; 1 for a save that cannot be created; and 0 for a finished run, even
// one whose mission was not won. Missions 0 and 51 sit just outside 1 to 50, and 2147483648 is one
// more than a 32-bit int holds. The last argument turns `what` into the test's name, so it must be
// unique and use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Lines, CliTest,
    testing::Values(
        CliCase{"NoArgumentsPlaysFromTheSplash",
                {},
                std::nullopt,
                0,
                {kNoDisplay + "from the splash: 1 mission with the auto pilot.", "Mission 1 won: "},
                {}},
        CliCase{"PlayAMissionPrintsTheStartAndTheOutcome",
                {"--save", "@SAVE", "play", "--mission", "1"},
                std::nullopt,
                0,
                {kNoDisplay + "mission 1 with the auto pilot.", "Mission 1 won: "},
                {}},
        CliCase{"AnAuthoredMissionStoppedEarlySaysOnlyWhereItStood",
                {"--save", "@SAVE", "play", "--mission", "7", "--frames", "60"},
                std::nullopt,
                0,
                {kNoDisplay + "mission 7 with the auto pilot.",
                 "Mission 7 not finished (stopped after 60 frames): "},
                {}},
        CliCase{"AMissionOutsideTheGameIsRefused",
                {"--save", "@SAVE", "play", "--mission", "-2147483648"},
                std::nullopt,
                64,
                {},
                {"--mission wants a mission number from 1 to 50, not \"-2147483648\"."}},
        CliCase{"MissionZeroIsRefused",
                {"--save", "@SAVE", "play", "--mission", "0"},
                std::nullopt,
                64,
                {},
                {"--mission wants a mission number from 1 to 50, not \"0\"."}},
        CliCase{"MissionFiftyOneIsRefused",
                {"--save", "@SAVE", "play", "--mission", "51"},
                std::nullopt,
                64,
                {},
                {"--mission wants a mission number from 1 to 50, not \"51\"."}},
        CliCase{"MissionAndMissionsTogetherAreRefused",
                {"--save", "@SAVE", "play", "--mission", "2", "--missions", "3"},
                std::nullopt,
                64,
                {},
                {"--mission and --missions do not go together: --mission N plays mission N "
                 "straight away, --missions N plays N missions from the splash."}},
        CliCase{"AScriptThatIsAFolderIsRefused",
                {"--save", "@SAVE", "play", "--script", "@EMPTY"},
                std::nullopt,
                64,
                {},
                {"--script wants a script file that can be read; \""}},
        CliCase{"AllMissionsUnlockedPlaysTheLast",
                {"--save", "@SAVE", "play", "--pilot", "idle", "--frames", "600"},
                50,
                0,
                {kNoDisplay + "from the splash: 1 mission with the idle pilot.",
                 "All 50 missions are won in this save: the furthest, mission 50, is played "
                 "again.",
                 "Mission 50 not finished (stopped after "},
                {}},
        CliCase{"ASaveThatCannotBeMadeIsOne",
                {"--save", "@FILE", "play"},
                std::nullopt,
                1,
                {},
                {"Cannot create the folder "}},
        CliCase{"RefusedContentIsTwo",
                {"--save", "@SAVE", "play", "--content", "@EMPTY", "--mission", "1"},
                std::nullopt,
                2,
                {},
                {"\"/", "\"/", "\"/", "\"/", "\"/", "\"/", "\"/", "\"/",
                 "The content was refused; `longshot content validate` tells the same."}},
        CliCase{"AnUnknownCommandNamesTheCommands",
                {"bogus"},
                std::nullopt,
                2,
                {},
                {"unknown command: bogus",
                 "The commands are: play, save, content, simulate. See longshot --help."}},
        CliCase{"AnUnknownSaveCommandNamesTheSaveCommands",
                {"save", "shwo"},
                std::nullopt,
                2,
                {},
                {"unknown command: save shwo",
                 "The commands are: show, get, set, reset. See longshot save --help."}},
        CliCase{"SaveWithoutItsCommand",
                {"save"},
                std::nullopt,
                64,
                {},
                {"longshot save needs a command: show, get, set, reset."}},
        CliCase{"NegativeFrames",
                {"play", "--frames", "-5"},
                std::nullopt,
                64,
                {},
                {"--frames wants a number of frames, 0 or more, not \"-5\"."}},
        CliCase{"UnknownQuality",
                {"play", "--quality", "ultra"},
                std::nullopt,
                64,
                {},
                {"--quality wants low, medium or high, not \"ultra\"."}},
        CliCase{"FramesWithoutAValue",
                {"play", "--frames"},
                std::nullopt,
                64,
                {},
                {"--frames wants a value."}},
        CliCase{
            "EmptySaveBeforeTheCommand", {"--save", "", "play"}, std::nullopt, 64, {}, {kSaveIs}},
        CliCase{
            "EmptySaveAfterTheCommand", {"play", "--save", ""}, std::nullopt, 64, {}, {kSaveIs}},
        CliCase{"AMissionThatIsNotANumber",
                {"play", "--mission", "two"},
                std::nullopt,
                64,
                {},
                {"--mission wants a mission number from 1 to 50, not \"two\"."}},
        CliCase{"AMissionBeyondTheIntegers",
                {"play", "--mission", "2147483648"},
                std::nullopt,
                64,
                {},
                {"--mission wants a mission number from 1 to 50, not \"2147483648\"."}},
        CliCase{"ANegativeSeed",
                {"play", "--seed", "-1"},
                std::nullopt,
                64,
                {},
                {"--seed wants a whole number from 0 to 4294967295, not \"-1\"."}},
        CliCase{"AnUnknownPilot",
                {"play", "--pilot", "sleepy"},
                std::nullopt,
                64,
                {},
                {"--pilot wants auto, novice, idle or off, not \"sleepy\"."}},
        CliCase{"AnUnknownAdsMode",
                {"play", "--ads", "sometimes"},
                std::nullopt,
                64,
                {},
                {"--ads wants ready, none, skip or late, not \"sometimes\"."}},
        CliCase{"AnUnknownOption",
                {"play", "--bogus"},
                std::nullopt,
                64,
                {},
                {"longshot play has no option --bogus (see longshot play --help)."}},
        CliCase{"AnUnknownScene",
                {"play", "--scene", "nowhere"},
                std::nullopt,
                64,
                {},
                {"--scene wants splash, main_menu, mode_selection, level_selection or gun_shop, "
                 "not \"nowhere\"."}},
        CliCase{"AnEmptyScreenshotPath",
                {"play", "--screenshot", ""},
                std::nullopt,
                64,
                {},
                {"--screenshot wants the path of a PNG file, not an empty text."}},
        CliCase{"AStrayArgument",
                {"play", "1"},
                std::nullopt,
                64,
                {},
                {"longshot play takes no argument \"1\" (see longshot play --help)."}}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(CliHelpTest, PlayHelpSaysWhatEachAdsModeDoes) {
    const auto r = test::RunProcess({LONGSHOT_BINARY, "play", "--help"});
    // Without a successful run there is no help text to search, so the test stops here and shows
    // stderr.
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The opening parenthesis ties each word to an explanation that follows it. A bare "none" or
    // "late" could also be found inside unrelated help text.
    for (const char* mode : {"ready (", "none (", "skip (", "late ("})
        EXPECT_NE(r.out.find(mode), std::string::npos) << mode << "\n" << r.out;
    EXPECT_NE(r.out.find("--log"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("--trace"), std::string::npos) << r.out;
}

}  // namespace

/*
 * Checks how ad settings travel from JSON text into AdsSettings and from there into the AdsManager
 * fields. Parse takes the text and a label that opens its error line, LoadFile starts from a path,
 * and ApplyTo hands the result to a facade. Accepted input is checked by the values that arrive;
 * refused input by its exact error line and, for Parse, by a field set beforehand that must
 * survive. The settings and facades here are plain local objects without a world.
 */
#include <string>

#include <gtest/gtest.h>

#include "game/ads/AdsManager.h"
#include "game/ads/AdsSettings.h"
#include "support/TempDir.h"

namespace {

// The repository's content folder, beside the tests' fixtures.
const std::string kContentDir = LONGSHOT_TEST_CONTENT_DIR;

TEST(AdsSettingsTest, TheShippedSettingsGiveEveryIdentifierTheSimulatorsNeed) {
    AdsSettings s;
    std::string error;
    // Stops the test on failure, so the checks below never run on settings that were not filled.
    ASSERT_TRUE(s.LoadFile(kContentDir + "/settings/ads.json", error)) << error;
    // Live is also what a file without gameMode gives, so this catches a file left in Test mode,
    // not a missing key.
    EXPECT_EQ(s.gameMode, AdsManager::Mode::Live);
    // Loading alone is not enough, because Parse accepts an empty device id; a blank entry is
    // caught only by this loop.
    for (const std::string* id :
         {&s.androidPrimaryAppId, &s.androidPrimaryBanner, &s.androidPrimaryInterstitial,
          &s.androidPrimaryRewarded, &s.androidPrimaryTestAppId, &s.androidPrimaryTestBanner,
          &s.androidPrimaryTestInterstitial, &s.androidPrimaryTestRewarded, &s.androidSecondaryId,
          &s.galaxyE7TestDeviceId, &s.J7TestDeviceId, &s.galaxyTabATestDeviceId,
          &s.otherTestDeviceId})
        EXPECT_FALSE(id->empty());
}

TEST(AdsSettingsTest, EverySettingReachesTheFacadeFieldOfItsName) {
    AdsSettings s;
    std::string error;
    // The empty J7 id is deliberate: a device id is either empty or 32 upper-case hexadecimal
    // digits, and both forms must pass.
    ASSERT_TRUE(s.Parse(R"({"gameMode": "Test", "device": "galaxyTabA",
        "androidPrimaryAppId": "a", "androidPrimaryBanner": "b",
        "androidPrimaryInterstitial": "c", "androidPrimaryRewarded": "d",
        "androidPrimaryTestAppId": "e", "androidPrimaryTestBanner": "f",
        "androidPrimaryTestInterstitial": "g", "androidPrimaryTestRewarded": "h",
        "androidSecondaryId": "i",
        "galaxyE7TestDeviceId": "0123456789ABCDEF0123456789ABCDEF",
        "J7TestDeviceId": "", "galaxyTabATestDeviceId": "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF",
        "otherTestDeviceId": "00000000000000000000000000000000"})",
                        "ads.json", error))
        << error;
    AdsManager ads;
    s.ApplyTo(ads);
    EXPECT_EQ(ads.gameMode, AdsManager::Mode::Test);
    EXPECT_EQ(ads.device, AdsManager::TestingDevice::galaxyTabA);
    // Each of the nine identifiers has its own letter, joined in the order of the JSON above. A
    // banner and interstitial swapped on the way would give "acbdefghi", and a lost one would
    // shorten the string.
    const std::string got = ads.androidPrimaryAppId + ads.androidPrimaryBanner +
                            ads.androidPrimaryInterstitial + ads.androidPrimaryRewarded +
                            ads.androidPrimaryTestAppId + ads.androidPrimaryTestBanner +
                            ads.androidPrimaryTestInterstitial + ads.androidPrimaryTestRewarded +
                            ads.androidSecondaryId;
    EXPECT_EQ(got, "abcdefghi");
    EXPECT_EQ(ads.galaxyE7TestDeviceId, "0123456789ABCDEF0123456789ABCDEF");
    EXPECT_EQ(ads.J7TestDeviceId, "");
    EXPECT_EQ(ads.galaxyTabATestDeviceId, "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF");
    // Placements are the game's own, not settings.
    EXPECT_EQ(ads.rewardedPlacementId, "rewardedVideo");
    EXPECT_EQ(ads.videoPlacementId, "video");
}

// Both keys take a name or a number. Mode 1 is Test and 0 is Live, device 9 comes through as 9,
// and the name "J7" gives the same value as the number 1. The last case also shows that a missing
// gameMode means Live.
TEST(AdsSettingsTest, ModeAndDeviceTakeTheirNumbersToo) {
    struct Case {
        const char* text;
        AdsManager::Mode mode;
        int device;
    };
    for (const Case& c : {Case{R"({"gameMode": 1, "device": 1})", AdsManager::Mode::Test, 1},
                          Case{R"({"gameMode": 0, "device": 9})", AdsManager::Mode::Live, 9},
                          Case{R"({"device": "J7"})", AdsManager::Mode::Live, 1}}) {
        // Fresh settings for each case, so a key left out shows its default and not the value of
        // the case before.
        AdsSettings s;
        std::string error;
        ASSERT_TRUE(s.Parse(c.text, "ads.json", error)) << c.text << ": " << error;
        EXPECT_EQ(s.gameMode, c.mode) << c.text;
        EXPECT_EQ(static_cast<int>(s.device), c.device) << c.text;
    }
}

TEST(AdsSettingsTest, NothingIsBuiltIn) {
    AdsManager ads;
    AdsSettings().ApplyTo(ads);
    // The joined text is empty only if every identifier in it is empty, so one comparison covers
    // them all.
    EXPECT_EQ(ads.androidPrimaryAppId + ads.androidPrimaryTestAppId + ads.androidPrimaryTestBanner +
                  ads.androidPrimaryTestInterstitial + ads.androidPrimaryTestRewarded +
                  ads.androidSecondaryId + ads.galaxyE7TestDeviceId + ads.otherTestDeviceId,
              "");
}

// The name becomes the end of the test's name, so it must be unique and hold only letters and
// digits. The error is the whole expected line.
struct RefusalCase {
    const char* name;
    const char* text;
    const char* error;
};

class AdsSettingsRefusalTest : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(AdsSettingsRefusalTest, ABadFileIsRefusedWholeWithOneLineNamingTheKey) {
    const RefusalCase& c = GetParam();
    AdsSettings s;
    // Set before the parse to show that refusal leaves the object alone. The DuplicateKey and
    // UnknownKey texts also hold "x" for this same field, so a parser that stored values before
    // finishing its checks could leave "x" here.
    s.androidPrimaryAppId = "kept";
    std::string error;
    EXPECT_FALSE(s.Parse(c.text, "ads.json", error));
    // Compared in full, so a change to the wording of a message has to be made in the cases below
    // as well.
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(s.androidPrimaryAppId, "kept") << "nothing of a refused file is taken";
}

// NotJson and NotAnObject fail as whole files and name no key; the others name theirs. The single
// "{" runs out after one character, hence column 2. UnknownKey differs from a real key only in the
// case of its last letter. The two device cases break one half of the rule each: 32 digits in
// lower case, then valid digits but only three of them.
INSTANTIATE_TEST_SUITE_P(
    Files, AdsSettingsRefusalTest,
    ::testing::Values(
        RefusalCase{"NotJson", "{",
                    "ads.json: (file): malformed JSON: parse error at line 1, column 2: syntax "
                    "error while parsing object key - unexpected end of input; expected string "
                    "literal; no ad settings were taken from the file."},
        RefusalCase{"DuplicateKey", R"({"androidPrimaryAppId": "x", "androidPrimaryAppId": "y"})",
                    "ads.json: (file): androidPrimaryAppId: duplicate key "
                    "\"androidPrimaryAppId\"; no ad settings were taken from the file."},
        RefusalCase{"NotAnObject", "[1, 2]",
                    "ads.json: (file): fields must be an object; no ad settings were taken from "
                    "the file."},
        RefusalCase{"UnknownKey", R"({"androidPrimaryAppId": "x", "androidPrimaryAppID": "y"})",
                    "ads.json: (file): androidPrimaryAppID: unknown field; no ad settings were "
                    "taken from the file."},
        RefusalCase{"NotAText", R"({"androidSecondaryId": 12})",
                    "ads.json: (file): androidSecondaryId: expected a string, got number; no ad "
                    "settings were taken from the file."},
        RefusalCase{"LowerCaseDevice", R"({"J7TestDeviceId": "0123456789abcdef0123456789abcdef"})",
                    "ads.json: (file): J7TestDeviceId: expected 32 upper-case hexadecimal digits "
                    "(or empty); no ad settings were taken from the file."},
        RefusalCase{"ShortDevice", R"({"otherTestDeviceId": "ABC"})",
                    "ads.json: (file): otherTestDeviceId: expected 32 upper-case hexadecimal "
                    "digits (or empty); no ad settings were taken from the file."},
        RefusalCase{"BadMode", R"({"gameMode": "Debug"})",
                    "ads.json: (file): gameMode: unknown value \"Debug\"; no ad settings were "
                    "taken from the file."},
        RefusalCase{"BadDevice", R"({"device": "Pixel"})",
                    "ads.json: (file): device: expected \"galaxyE7\", \"J7\", \"galaxyTabA\" or "
                    "a number; no ad settings were taken from the file."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AdsSettingsTest, AMissingFileIsRefusedWithItsPath) {
    test::TempDir dir;
    AdsSettings s;
    std::string error;
    // Nothing is written to this path, and the expected text depends on that. The error must open
    // with the full path as it was passed in.
    const std::string path = dir.File("ads.json");
    EXPECT_FALSE(s.LoadFile(path, error));
    EXPECT_EQ(error, path +
                         ": (file): cannot be read: No such file or directory; no ad settings "
                         "were taken from the file.");
}

}  // namespace

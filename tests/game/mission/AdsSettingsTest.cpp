/*
 * Checks the path of the ad settings from a JSON text through AdsSettings into the fields of the
 * facade, and the refusal of a bad text or a missing file. Parse and LoadFile report success as a
 * bool and put one line into the error string on failure; ApplyTo then copies the values to an
 * AdsManager. The refusal cases run from a table, each comparing the whole error line.
 */
#include <string>

#include <gtest/gtest.h>

#include "game/mission/AdsManager.h"
#include "game/mission/AdsSettings.h"
#include "support/TempDir.h"

namespace {

// The repository's content folder, beside the tests' fixtures.
const std::string kContentDir = LONGSHOT_TEST_CONTENT_DIR;

TEST(AdsSettingsTest, TheShippedSettingsGiveEveryIdentifierTheSimulatorsNeed) {
    AdsSettings s;
    std::string error;
    ASSERT_TRUE(s.LoadFile(kContentDir + "/settings/ads.json", error)) << error;
    EXPECT_EQ(s.gameMode, AdsManager::Mode::Live);
    // The list holds pointers to the members, so the loop looks at the fields of s itself and
    // makes no copies.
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
    // The nine network values are nine different letters, and the device identifiers cover the
    // accepted forms: 32 upper-case hexadecimal digits, or an empty text as for J7TestDeviceId.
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
    // Joining the fields in the order of their letters checks nine assignments in one comparison.
    // Two swapped fields would give bacdefghi, for example, and one that was not copied would
    // leave a gap in the row.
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

TEST(AdsSettingsTest, NothingIsBuiltIn) {
    AdsManager ads;
    AdsSettings().ApplyTo(ads);
    // The joined text is empty just when each of its parts is, so one comparison covers the eight
    // fields.
    EXPECT_EQ(ads.androidPrimaryAppId + ads.androidPrimaryTestAppId + ads.androidPrimaryTestBanner +
                  ads.androidPrimaryTestInterstitial + ads.androidPrimaryTestRewarded +
                  ads.androidSecondaryId + ads.galaxyE7TestDeviceId + ads.otherTestDeviceId,
              "");
}

// One refused text. The name becomes part of the test's name, so it has to be unique in the table
// and made of letters and digits; the error is compared in full, wording included.
struct RefusalCase {
    const char* name;
    const char* text;
    const char* error;
};

class AdsSettingsRefusalTest : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(AdsSettingsRefusalTest, ABadFileIsRefusedWholeWithOneLineNamingTheKey) {
    const RefusalCase& c = GetParam();
    AdsSettings s;
    // A value set beforehand shows whether Parse writes anything before the whole text has passed.
    // In the UnknownKey case the text also carries a valid androidPrimaryAppId of x, and the field
    // must still read kept afterwards.
    s.androidPrimaryAppId = "kept";
    std::string error;
    EXPECT_FALSE(s.Parse(c.text, "ads.json", error));
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(s.androidPrimaryAppId, "kept") << "nothing of a refused file is taken";
}

// Each device case breaks one rule alone: LowerCaseDevice has the right 32 digits in the wrong
// case, while ShortDevice has upper-case digits but just three of them.
INSTANTIATE_TEST_SUITE_P(
    Files, AdsSettingsRefusalTest,
    ::testing::Values(
        RefusalCase{"NotJson", "{",
                    "ads.json: the ad settings must be one JSON object of setting "
                    "names and values; no ad settings were taken from it."},
        RefusalCase{
            "UnknownKey", R"({"androidPrimaryAppId": "x", "androidPrimaryAppID": "y"})",
            "ads.json: \"androidPrimaryAppID\" is not an ad setting; no ad settings were taken "
            "from the file."},
        RefusalCase{"NotAText", R"({"androidSecondaryId": 12})",
                    "ads.json: \"androidSecondaryId\" must be a text; no ad settings were taken "
                    "from the file."},
        RefusalCase{"LowerCaseDevice", R"({"J7TestDeviceId": "0123456789abcdef0123456789abcdef"})",
                    "ads.json: \"J7TestDeviceId\" must be 32 upper-case hexadecimal digits (or "
                    "empty); no ad settings were taken from the file."},
        RefusalCase{"ShortDevice", R"({"otherTestDeviceId": "ABC"})",
                    "ads.json: \"otherTestDeviceId\" must be 32 upper-case hexadecimal digits (or "
                    "empty); no ad settings were taken from the file."},
        RefusalCase{"BadMode", R"({"gameMode": "Debug"})",
                    "ads.json: \"gameMode\" must be \"Live\" or \"Test\"; no ad settings were "
                    "taken from the file."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AdsSettingsTest, AMissingFileIsRefusedWithItsPath) {
    test::TempDir dir;
    AdsSettings s;
    std::string error;
    // File gives a path inside the temporary folder, and nothing is written there, so the read has
    // to fail. The path is part of the expected message.
    const std::string path = dir.File("ads.json");
    EXPECT_FALSE(s.LoadFile(path, error));
    EXPECT_EQ(error, path + ": the ad settings file could not be read; no ad identifiers are set.");
}

}  // namespace

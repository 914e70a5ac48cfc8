/*
 * Covers three engine services: the filter in front of the address opener, the random number
 * ranges, and the platform the application reports. The address cases run from a table, each in a
 * new world whose opener is replaced by one that records, so running them opens nothing.
 */
#include <gtest/gtest.h>

#include <set>

#include "support/TestWorld.h"

namespace {

struct AddressCase {
    const char* url;
    bool opens;
};

class OpenAddressTest : public ::testing::TestWithParam<AddressCase> {};

TEST_P(OpenAddressTest, OnlyWebAndStoreAddressesAreHandedOn) {
    test::TestWorld t;
    std::vector<std::string> handed;
    t.world.application.opener = [&](const std::string& url) { handed.push_back(url); };
    const AddressCase c = GetParam();
    EXPECT_EQ(t.world.application.OpenURL(c.url), c.opens);
    // A refused address must not reach the opener at all; the return value alone would not show
    // that.
    EXPECT_EQ(handed.size(), c.opens ? 1u : 0u);
    if (!c.opens) {
        // Stops here if there is no line, because the checks below read entry 0.
        ASSERT_EQ(t.world.log.Lines().size(), 1u);
        EXPECT_EQ(t.world.log.Lines()[0].level, engine::LogLevel::Error);
        EXPECT_NE(t.world.log.Lines()[0].text.find("Refused to open"), std::string::npos);
    }
}

// The scheme matches in any letter case, something must follow it, and a space or line break
// refuses the whole address.
INSTANTIATE_TEST_SUITE_P(
    Table, OpenAddressTest,
    ::testing::Values(AddressCase{"https://example.org/privacy", true},
                      AddressCase{"http://example.org", true},
                      AddressCase{"HTTPS://EXAMPLE.ORG", true},
                      AddressCase{"market://details?id=com.example.game", true},
                      AddressCase{"itms-apps://itunes.example/app/id1", true},
                      AddressCase{"file:///etc/passwd", false},
                      AddressCase{"javascript:alert(1)", false}, AddressCase{"https://", false},
                      AddressCase{"", false}, AddressCase{"https://example.org/a b", false},
                      AddressCase{"https://example.org/$(reboot);x",
                                  true},  // opened without a shell
                      AddressCase{"https://example.org/\nsecond", false},
                      AddressCase{"ftp://example.org", false}));

TEST(RandomTest, IntRangeExcludesTheMaximumAndFloatRangeStaysInside) {
    engine::Random r(7);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        // The four possible values are drawn 2000 times, so missing one by chance is practically
        // impossible.
        int v = r.Range(3, 7);
        ASSERT_GE(v, 3);
        ASSERT_LT(v, 7);
        seen.insert(v);
        float f = r.Range(-2.0f, 2.0f);
        ASSERT_GE(f, -2.0f);
        ASSERT_LE(f, 2.0f);
    }
    EXPECT_EQ(seen, (std::set<int>{3, 4, 5, 6}));
    EXPECT_EQ(r.Range(5, 5), 5) << "an empty range gives its minimum";
    // A reversed range also gives its first argument.
    EXPECT_EQ(r.Range(9, 2), 9);
    EXPECT_EQ(r.Range(1.5f, 1.5f), 1.5f);
}

TEST(RandomTest, SameSeedSameSequence) {
    engine::Random a(42), b(42), c(43);
    bool differs = false;
    for (int i = 0; i < 50; ++i) {
        int x = a.Range(0, 1000);
        ASSERT_EQ(x, b.Range(0, 1000));
        // Single draws of two seeds may agree by chance, so one difference in 50 is enough.
        differs |= x != c.Range(0, 1000);
    }
    EXPECT_TRUE(differs);
}

TEST(PlatformTest, DesktopBuildReportsAndroidUnlessEditor) {
    test::TestWorld t;
    EXPECT_EQ(t.world.application.platform, engine::RuntimePlatform::Android);
}

}  // namespace

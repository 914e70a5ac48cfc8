// Level selection as the game ships it: which missions are open, the
// selected one and its briefing, the continue button and its arrow, and the
// way on to the gun shop.
#include <climits>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "MenuWorld.h"
#include "engine/render/Animator.h"
#include "engine/store/ProgressStore.h"
#include "engine/ui/Image.h"

namespace menus_test {
namespace {

using SelectLevelTest = MenuTest;

// Drives the level selection scene by object path: a test puts the saved count of cleared missions
// in the store where it matters, opens the scene, taps buttons and reads back what is shown. The
// path helpers turn a mission number into the names of its objects, padded to two digits, so
// mission 5 is Level05. State goes in before the scene is opened, since the opening picks the
// mission and writes its briefing. Delayed changes, such as a briefing or the arrow, are checked
// by stepping the world short of the moment and then past it.
std::string Button(int mission) {
    return fmt::format("Canvas/LevelButtons/Level{:02d}", mission);
}
std::string Lock(int mission) {
    return fmt::format("Canvas/LockStates/Lock{:02d}", mission);
}
std::string Highlight(int mission) {
    return Button(mission) + "/Highlight";
}
constexpr const char* kStatement = "Canvas/Briefing/MissionStatement";
constexpr const char* kNext = "Canvas/NextButton";
constexpr const char* kArrow = "Canvas/NextButton/Arrow";

// One saved count and what it must open: one mission more than the count, held at 50. A count of 3
// opens 4, 49 opens 50, and 50 or 200 still open 50.
struct UnlockCase {
    const char* what;
    int unlocked;  // "UnlockedLevels"
    int open;      // missions open, from 1
};

// GoogleTest finds this by argument-dependent lookup and prints the label in failure messages in
// place of the struct's raw bytes.
void PrintTo(const UnlockCase& c, std::ostream* os) {
    *os << c.what;
}

class LevelUnlockTest : public MenuTest, public testing::WithParamInterface<UnlockCase> {};

TEST_P(LevelUnlockTest, MissionsUpToTheNextOneToClearAreOpenAndTheFurthestIsSelected) {
    const UnlockCase& c = GetParam();
    t.store->SetInt("UnlockedLevels", c.unlocked);
    Open(kLevelSelection);
    for (int m = 1; m <= 50; ++m) {
        const bool open = m <= c.open;
        EXPECT_EQ(Shown(Button(m)), open) << "mission " << m;
        EXPECT_EQ(Shown(Lock(m)), !open) << "mission " << m;
        // The highlight is a child of the button, so its own flag is read: one left on beneath a
        // hidden button would still be caught.
        EXPECT_EQ(At(Highlight(m)).activeSelf(), m == c.open) << "mission " << m;
    }
    EXPECT_EQ(G().LevelNo, c.open);
    // rfind with position 0 matches only at the start of the text. The two line breaks belong to
    // the prefix, or "Mission 5" would also accept mission 50.
    EXPECT_EQ(TextAt(kStatement).rfind(fmt::format("Mission {}\n\n", c.open), 0), 0u)
        << TextAt(kStatement);
}

// INT_MAX is here because one more than it does not fit an int, so the limit of 50 must hold there
// too. The labels become test names and so must be unique and made of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Saves, LevelUnlockTest,
                         testing::Values(UnlockCase{"fresh", 0, 1},
                                         UnlockCase{"three_cleared", 3, 4},
                                         UnlockCase{"one_to_go", 49, 50},
                                         UnlockCase{"all_cleared", 50, 50},
                                         UnlockCase{"past_the_buttons", 200, 50},
                                         UnlockCase{"largest_int", INT_MAX, 50}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_F(SelectLevelTest, ANewPlayerReadsMissionOnesBriefing) {
    Open(kLevelSelection);
    EXPECT_EQ(TextAt(kStatement),
              "Mission 1\n\nEnemies has deployed soldiers in to jungle area clear the area with in "
              "limited time.");
}

TEST_F(SelectLevelTest, ALockedMissionCannotBeEntered) {
    t.store->SetInt("UnlockedLevels", 2);
    Open(kLevelSelection);
    EXPECT_EQ(Tap(Button(5)), engine::ClickResult::Hidden);
    // The lock mark is no way in either.
    EXPECT_EQ(Tap(Lock(5)), engine::ClickResult::NoButton);
    // Longer than the half second a briefing takes, so one started by the refused taps would have
    // been written by now.
    t.world.StepSeconds(1.0f);
    EXPECT_EQ(G().LevelNo, 3);
    EXPECT_FALSE(Shown(kNext));
    EXPECT_EQ(TextAt(kStatement).rfind("Mission 3\n\n", 0), 0u);
}

TEST_F(SelectLevelTest, ATappedMissionIsSelectedAndItsBriefingFadesInHalfASecondLater) {
    // With 20 cleared the scene opens on mission 21, so the tap on 18 is a real change of
    // selection.
    t.store->SetInt("UnlockedLevels", 20);
    Open(kLevelSelection);
    const std::string before = TextAt(kStatement);
    auto* fade = At(kStatement).GetComponent<engine::Animator>();
    ASSERT_NE(fade, nullptr);
    EXPECT_EQ(Tap(Button(18)), engine::ClickResult::Clicked);
    EXPECT_EQ(G().LevelNo, 18);
    EXPECT_TRUE(At(Highlight(18)).activeSelf());
    EXPECT_FALSE(At(Highlight(21)).activeSelf());
    EXPECT_TRUE(Shown(kNext));
    EXPECT_TRUE(fade->ConsumeTrigger("FadeIn"));
    t.world.StepSeconds(0.4f);
    EXPECT_EQ(TextAt(kStatement), before);
    // 0.4 s and 0.15 s make 0.55 s, just past the half second.
    t.world.StepSeconds(0.15f);
    // Missions 18 and 19 repeat the briefings of 2 and 3.
    EXPECT_EQ(TextAt(kStatement),
              "Mission 18\n\nTarget the enemy forces with modern gun to complete the mission.");
    Tap(Button(19));
    t.world.StepSeconds(0.6f);
    EXPECT_EQ(TextAt(kStatement),
              "Mission 19\n\nCover commando with sniper rifle defeat all enemies get best shot "
              "kills.");
}

TEST_F(SelectLevelTest, OnlyTheLastTappedMissionsBriefingIsWritten) {
    t.store->SetInt("UnlockedLevels", 30);
    Open(kLevelSelection);
    std::vector<std::string> written;
    // Hooked up after the scene is open, so the briefing written by the opening is not counted.
    t.world.trace = [&](std::string_view line) {
        if (line.find(kStatement) != std::string_view::npos) written.emplace_back(line);
    };
    Tap(Button(24));
    t.world.StepSeconds(0.2f);
    Tap(Button(26));
    // Half a second after the last tap, not after the first.
    t.world.StepSeconds(0.4f);
    // 0.6 s after the first tap and 0.4 s after the second: a briefing still due for mission 24
    // would have come at 0.5 s.
    EXPECT_TRUE(written.empty());
    t.world.StepSeconds(1.0f);
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0],
              "ui: text Canvas/Briefing/MissionStatement = \"Mission 26\\n\\nClear Bank Streets "
              "From Enemies With in Limited Time.\"");
    EXPECT_FALSE(At(Highlight(24)).activeSelf());
    EXPECT_TRUE(At(Highlight(26)).activeSelf());
}

TEST_F(SelectLevelTest, TappingTheSelectedMissionShowsContinueThenPointsAtItForFourSeconds) {
    // Four cleared missions open the scene on mission 5, so the first tap below already falls on
    // the selected one.
    t.store->SetInt("UnlockedLevels", 4);
    Open(kLevelSelection);
    ASSERT_FALSE(Shown(kNext));
    Tap(Button(5));
    EXPECT_TRUE(Shown(kNext));
    EXPECT_FALSE(Shown(kArrow));
    Tap(Button(5));
    EXPECT_TRUE(Shown(kArrow));
    t.world.StepSeconds(3.9f);
    EXPECT_TRUE(Shown(kArrow));
    // 3.9 s and 0.2 s make 4.1 s, which puts the end of the four seconds between the two checks.
    t.world.StepSeconds(0.2f);
    EXPECT_FALSE(Shown(kArrow));
    // Another mission tapped while the arrow is up keeps it up: its hiding
    // is cancelled with the pending briefing.
    Tap(Button(5));
    ASSERT_TRUE(Shown(kArrow));
    Tap(Button(2));
    t.world.StepSeconds(5.0f);
    EXPECT_TRUE(Shown(kArrow));
    EXPECT_EQ(G().LevelNo, 2);
}

TEST_F(SelectLevelTest, ContinueLoadsTheGunShopBehindTheLoadingBar) {
    t.store->SetInt("UnlockedLevels", 6);
    Open(kLevelSelection);
    Tap(Button(3));
    ASSERT_TRUE(Shown(kNext));
    auto* bar = At("Canvas/LoadingPanel/LoadingBar").GetComponent<engine::Image>();
    ASSERT_NE(bar, nullptr);
    EXPECT_FLOAT_EQ(bar->fillAmount(), 0.0f);
    EXPECT_EQ(Tap(kNext), engine::ClickResult::Clicked);
    EXPECT_TRUE(Shown("Canvas/LoadingPanel"));
    std::vector<float> fills;
    // The bar belongs to the level selection scene, so it is read only while that scene is active.
    // The limit of ten frames ends the loop if the load never finishes.
    for (int frame = 0; frame < 10 && ActiveScene() == kLevelSelection; ++frame) {
        fills.push_back(bar->fillAmount());
        t.world.Step();
    }
    EXPECT_EQ(ActiveScene(), kGunShop);
    // A single sample would count as sorted whatever the bar did, so at least two are needed for
    // the next check to mean something.
    ASSERT_GE(fills.size(), 2u);
    EXPECT_TRUE(std::is_sorted(fills.begin(), fills.end()));
    EXPECT_GT(fills.back(), 0.0f);
    // The mission the shop and the mission scene will use.
    EXPECT_EQ(G().LevelNo, 3);
}

TEST_F(SelectLevelTest, BackReturnsToModeSelection) {
    Open(kLevelSelection);
    EXPECT_EQ(Tap("Canvas/BackButton"), engine::ClickResult::Clicked);
    EXPECT_EQ(ActiveScene(), kModeSelection);
}

TEST_F(SelectLevelTest, OutsideTheFirstZoneNothingIsUnlockedAndTheMissionStays) {
    G().SelectedZone = GameConstantsLocal::Zone::Zone2;
    G().LevelNo = 7;
    // In the first zone this count would select mission 11, so a mission still at 7 shows that the
    // count was not applied.
    t.store->SetInt("UnlockedLevels", 10);
    Open(kLevelSelection);
    EXPECT_FALSE(Shown(Button(1)));
    EXPECT_TRUE(Shown(Lock(1)));
    EXPECT_EQ(G().LevelNo, 7);
    EXPECT_EQ(TextAt(kStatement).rfind("Mission 7\n\nDont think too much", 0), 0u);
}

}  // namespace
}  // namespace menus_test

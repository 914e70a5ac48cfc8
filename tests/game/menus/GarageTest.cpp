// The gun shop's catalogue, purchases and choice, played on the shipped
// shop scene through its buttons.
#include <gtest/gtest.h>

#include <string>

#include "../ads/AdsTestWorld.h"
#include "ShopScene.h"
#include "engine/core/World.h"
#include "engine/store/ProgressStore.h"
#include "kits/services/AdFill.h"

namespace {

using engine::ClickResult;
using shop_test::GunButton;
using shop_test::ShopTest;
using namespace shop_test;

// ---------------------------------------------------------------- opening

struct DiamondCase {
    const char* what;
    // When false the key is left unwritten and `diamonds` is ignored, which keeps a missing key
    // apart from a stored zero.
    bool stored;
    int diamonds;
    friend void PrintTo(const DiamondCase& c, std::ostream* os) { *os << c.what; }
};

// Each DiamondCase is a save as it stands before the shop is first opened.
class FirstVisitTest : public ShopTest, public ::testing::WithParamInterface<DiamondCase> {};

// The first visit overwrites the balance rather than adding to it: a stored 9 drops to 1 and a
// stored -4 rises to 1. SetRewardOnce is then 1, and that key is what keeps later visits from
// doing it again.
TEST_P(FirstVisitTest, SetsTheDiamondsToExactlyOneAndLaterVisitsLeaveThemAlone) {
    if (GetParam().stored) Set("Diamond", GetParam().diamonds);
    Visit(1);
    EXPECT_EQ(Get("Diamond"), 1);
    EXPECT_EQ(Get("SetRewardOnce"), 1);

    // Both later balances differ from 1, so a repeated reset would show. The 0 matters most: a
    // player who has spent every diamond must not be taken for one who has never been here.
    Set("Diamond", 7);
    Visit(1);
    EXPECT_EQ(Get("Diamond"), 7);
    Set("Diamond", 0);
    Visit(2);
    EXPECT_EQ(Get("Diamond"), 0);
}

// The text in `what` becomes part of the test's name, so within a table it must be unique and hold
// only letters, digits and underscores; gtest rejects other names.
INSTANTIATE_TEST_SUITE_P(Table, FirstVisitTest,
                         ::testing::Values(DiamondCase{"Missing", false, 0},
                                           DiamondCase{"Zero", true, 0},
                                           DiamondCase{"Several", true, 9},
                                           DiamondCase{"Negative", true, -4}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_F(ShopTest, OpeningShowsTheRecommendedGunAndLogsTheScene) {
    Set("Ranger", 1);
    // Time is stopped beforehand so that the check for 1.0 below proves that opening the shop sets
    // the scale, and does not merely find it at its default.
    t.world.SetTimeScale(0.0f);
    Visit(10);  // recommends gun 1 with no requirement
    EXPECT_EQ(garage->selectedIndex, 1);
    EXPECT_EQ(TextOf("Canvas/TopBar/GunName"), "Ranger");
    EXPECT_EQ(t.world.time().timeScale, 1.0f);
    // Comparing with `gun == 1` checks both sides at once: gun 1 has its highlight, badge and
    // model shown, and the other eleven have all three hidden.
    for (int gun = 0; gun < 12; ++gun) {
        EXPECT_EQ(Shown(GunButton(gun) + "/Highlight"), gun == 1) << gun;
        EXPECT_EQ(Shown(GunButton(gun) + "/Recommended"), gun == 1) << gun;
        EXPECT_EQ(Shown("Showroom/Gun" + std::to_string(gun)), gun == 1) << gun;
    }
    EXPECT_FALSE(Shown(kRequirementNotice));
    EXPECT_EQ(Get("Scout"), 1) << "the gun owned from the start is written as owned";
    EXPECT_EQ(Get("Trooper"), 0);
    // This has to be an ASSERT, because front() on an empty list is undefined.
    ASSERT_FALSE(Events().empty());
    EXPECT_EQ(Events().front().name, "Current_Scene_GunSelection");
}

struct RequirementCase {
    const char* what;
    int mission;
    int gun;        // the recommendation
    // The second entry is the range level and the last the damage level, as the cases
    // Mission18RangeShort and Mission4DamageShort use them.
    int levels[5];  // stored levels of the recommended gun
    bool owned;     // the recommended gun is owned
    bool notice;    // the requirement notice shows
    friend void PrintTo(const RequirementCase& c, std::ostream* os) { *os << c.what; }
};

class RequirementNoticeTest : public ShopTest,
                              public ::testing::WithParamInterface<RequirementCase> {};

// The notice depends on the stored levels alone, not on ownership: for mission 50 an unowned gun
// with every level at 5 raises none, while an unowned gun with no levels does.
TEST_P(RequirementNoticeTest, ShowsWhileALevelOfTheRecommendedGunIsShort) {
    const RequirementCase& c = GetParam();
    // Indexed by the recommended gun, so the table can only hold cases for guns 0 to 4; a higher
    // one would read past the end.
    const char* names[] = {"Scout", "Ranger", "Trooper", "Warden", "Raider"};
    SetLevels(names[c.gun], c.levels[0], c.levels[1], c.levels[2], c.levels[3], c.levels[4]);
    if (c.owned) Set(names[c.gun], 1);
    Visit(c.mission);
    EXPECT_EQ(garage->recommendedGunIndex, c.gun);
    EXPECT_EQ(garage->selectedIndex, c.gun);
    EXPECT_EQ(Shown(kRequirementNotice), c.notice);
    if (c.notice) {
        EXPECT_EQ(TextOf("Canvas/MandatoryUpgradePanel/Box/Heading"), "Upgrade Weapon");
        EXPECT_EQ(TextOf("Canvas/MandatoryUpgradePanel/Box/Text"),
                  "Upgrade your weapon otherwise it will be tough to complete Mission.");
        // Ok only has to close the notice; the shop behind it stays open.
        EXPECT_EQ(Tap("Canvas/MandatoryUpgradePanel/Box/Ok"), ClickResult::Clicked);
        EXPECT_FALSE(Shown(kRequirementNotice));
    }
}

// Every level has to reach its own minimum, and a surplus in one does not make up for another.
// Mission 4 is content with {2, 2, 0, 0, 3}, but {2, 2, 5, 5, 2} raises the notice because damage
// is one short. A stored 9 counts as meeting a 5. Missions 0 and 51 lie just outside the table and
// fall back to gun 0 without a requirement.
INSTANTIATE_TEST_SUITE_P(
    Table, RequirementNoticeTest,
    ::testing::Values(RequirementCase{"Mission1NoRequirement", 1, 0, {0, 0, 0, 0, 0}, true, false},
                      RequirementCase{"Mission4Met", 4, 0, {2, 2, 0, 0, 3}, true, false},
                      RequirementCase{"Mission4DamageShort", 4, 0, {2, 2, 5, 5, 2}, true, true},
                      RequirementCase{"Mission7", 7, 2, {1, 2, 1, 1, 0}, true, false},
                      RequirementCase{"Mission18RangeShort", 18, 1, {3, 3, 4, 2, 4}, true, true},
                      RequirementCase{"Mission39Met", 39, 3, {4, 4, 5, 3, 5}, true, false},
                      RequirementCase{"Mission50Short", 50, 4, {5, 5, 5, 5, 4}, true, true},
                      RequirementCase{
                          "Mission50NotOwnedButLevelsMet", 50, 4, {5, 5, 5, 5, 5}, false, false},
                      RequirementCase{"Mission50NotOwned", 50, 4, {0, 0, 0, 0, 0}, false, true},
                      RequirementCase{"LevelAboveFiveMeetsIt", 50, 4, {9, 5, 5, 5, 5}, true, false},
                      RequirementCase{"MissionZero", 0, 0, {0, 0, 0, 0, 0}, true, false},
                      RequirementCase{"Mission51", 51, 0, {0, 0, 0, 0, 0}, true, false}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(ShopTest, MissionFiftysNoticeShowsOnEveryVisitUntilGunFourIsFullyUpgraded) {
    Set("Raider", 1);
    const char* keys[] = {"RaiderScope", "RaiderRange", "RaiderStability", "RaiderMagzine",
                          "RaiderDamage"};
    // `raised` is the number of levels already at 5 when the visits run, since the key is written
    // after them. The passes therefore cover none to four raised levels, and the visit after the
    // loop covers all five.
    for (int raised = 0; raised < 5; ++raised) {
        // The second visit with the same levels shows that the notice is not remembered as already
        // seen.
        for (int visit = 0; visit < 2; ++visit) {
            Visit(50);
            EXPECT_TRUE(Shown(kRequirementNotice)) << raised << " levels at 5, visit " << visit;
        }
        Set(keys[raised], 5);
    }
    Visit(50);
    EXPECT_FALSE(Shown(kRequirementNotice));
}

// ---------------------------------------------------------------- browsing

TEST_F(ShopTest, BrowsingWrapsAroundAndShowsOnlyTheNewGunsHighlightAndSkins) {
    // Gun 0 is owned from the start, so with these two the owned guns are 0, 1 and 11. The `owned`
    // expression below repeats that set and must change together with this line.
    for (const char* owned : {"Ranger", "Peregrine"}) Set(owned, 1);
    Visit(1);
    struct Step {
        const char* button;
        int gun;
    };
    // The walk starts at gun 0, which mission 1 recommends. Previous wraps from 0 to 11 and Next
    // from 11 back to 0. The last step ends on gun 10, which is not owned, so its highlight and
    // model show while its skins stay hidden.
    const Step steps[] = {{kPrevious, 11}, {kNext, 0},      {kNext, 1},
                          {kPrevious, 0},  {kPrevious, 11}, {kPrevious, 10}};
    for (const Step& s : steps) {
        ASSERT_EQ(Tap(s.button), ClickResult::Clicked);
        EXPECT_EQ(garage->selectedIndex, s.gun) << s.button;
        for (int gun = 0; gun < 12; ++gun) {
            const bool owned = gun == 0 || gun == 1 || gun == 11;
            EXPECT_EQ(Shown(GunButton(gun) + "/Highlight"), gun == s.gun) << gun;
            EXPECT_EQ(Shown("Canvas/GunView/Skins/Skins" + std::to_string(gun)),
                      gun == s.gun && owned)
                << gun;
            EXPECT_EQ(Shown("Showroom/Gun" + std::to_string(gun)), gun == s.gun) << gun;
        }
    }
    // The list's buttons go straight to their gun; the recommendation stays.
    ASSERT_EQ(Tap(GunButton(5)), ClickResult::Clicked);
    EXPECT_EQ(garage->selectedIndex, 5);
    EXPECT_EQ(garage->recommendedGunIndex, 0);
    EXPECT_TRUE(Shown(GunButton(0) + "/Recommended"));
}

TEST_F(ShopTest, AGunNotOwnedShowsItsPricesAndTheBuyControlAnOwnedOneItsChoiceAndUpgrades) {
    Visit(1, false);
    // The test sets its own prices instead of relying on those in the scene, so that a change to
    // the shop's balance does not break the expected texts. The Step after them lets the shop run
    // a frame with the new values.
    garage->details[3].price = 4200;
    garage->details[3].priceInDiamond = 3;
    t.world.Step();
    ASSERT_EQ(Tap(GunButton(3)), ClickResult::Clicked);
    EXPECT_EQ(TextOf("Canvas/TopBar/GunName"), "Warden");
    EXPECT_EQ(TextOf("Canvas/GunView/Price/PriceText"), "Price: 4200");
    // The plus sign marks the diamonds as due on top of the cash: a gun needs both balances to
    // cover their price, as BuyDialogTest checks.
    EXPECT_EQ(TextOf("Canvas/GunView/Price/DiamondPrice"), "+3");
    EXPECT_TRUE(Shown("Canvas/GunView/Price"));
    EXPECT_TRUE(Shown(kBuy));
    EXPECT_TRUE(Shown("Canvas/GunView/Locked"));
    EXPECT_FALSE(Shown(kSelect));
    EXPECT_FALSE(Shown(kUpgrade));

    // Going from an unowned gun to an owned one in the same visit proves that each control is
    // switched both ways, and not just left as the scene had it.
    ASSERT_EQ(Tap(GunButton(0)), ClickResult::Clicked);
    EXPECT_FALSE(Shown("Canvas/GunView/Price"));
    EXPECT_FALSE(Shown(kBuy));
    EXPECT_FALSE(Shown("Canvas/GunView/Locked"));
    EXPECT_TRUE(Shown(kSelect));
    EXPECT_TRUE(Shown(kUpgrade));
}

// ---------------------------------------------------------------- buying a gun

struct BuyCase {
    const char* what;
    int cash, diamonds;  // balances
    int price, priceInDiamond;
    const char* title;
    const char* statement;
    // One digit for each button in this order, 1 when it is shown. "11000" is Yes and No, "00100"
    // is Ok alone, and "01010" is No with YesDiamond.
    const char* buttons;  // Yes, No, Ok, YesDiamond, YesTexture
    friend void PrintTo(const BuyCase& c, std::ostream* os) { *os << c.what; }
};

class BuyDialogTest : public ShopTest, public ::testing::WithParamInterface<BuyCase> {};

TEST_P(BuyDialogTest, NamesEveryShortfallOrAsksForConfirmation) {
    const BuyCase& c = GetParam();
    // Marks the first visit as done. Without it the visit would set Diamond to 1 and the balance
    // given by the case would be lost.
    Set("SetRewardOnce", 1);
    Set("CurrentCash", c.cash);
    Set("Diamond", c.diamonds);
    Visit(1, false);
    garage->details[2].price = c.price;
    garage->details[2].priceInDiamond = c.priceInDiamond;
    t.world.Step();
    ASSERT_EQ(Tap(GunButton(2)), ClickResult::Clicked);
    ASSERT_EQ(Tap(kBuy), ClickResult::Clicked);
    EXPECT_TRUE(Shown(kDialog));
    EXPECT_EQ(TextOf(kDialogTitle), c.title);
    EXPECT_EQ(TextOf(kDialogStatement), c.statement);
    EXPECT_EQ(DialogButtons(), c.buttons);
    // The balances and the ownership key are read again after the tap on Buy, because money may
    // only move once Yes is pressed.
    EXPECT_EQ(Get("CurrentCash"), c.cash) << "opening the dialog charges nothing";
    EXPECT_EQ(Get("Diamond"), c.diamonds);
    EXPECT_EQ(Get("Trooper"), 0);
}

// A balance equal to the price is enough. The dialog names the difference, not the price: in
// BothShort that is 600 - 250 = 350 cash and 3 - 1 = 2 diamonds. A negative balance adds to the
// gap, so -50 against 600 asks for 650. Any shortfall leaves Ok as the sole button, so there is no
// Yes to press.
INSTANTIATE_TEST_SUITE_P(
    Table, BuyDialogTest,
    ::testing::Values(
        BuyCase{"Enough", 900, 3, 600, 2, "Confirmation!",
                "Are you sure you want to purchase this Gun?", "11000"},
        BuyCase{"Exactly", 600, 2, 600, 2, "Confirmation!",
                "Are you sure you want to purchase this Gun?", "11000"},
        BuyCase{"BothShort", 250, 1, 600, 3, "Insufficient Cash And Diamond",
                "You need 350 More Cash and 2 Diamond to purchase this Gun.", "00100"},
        BuyCase{"CashShort", 599, 5, 600, 2, "Insufficient Cash",
                "You need 1 more cash to purchase this Gun. watch video or play previous Level.",
                "00100"},
        BuyCase{"OnlyDiamondsShort", 5000, 0, 600, 2, "Insufficient Diamond",
                "You need 2 more Diamond to purchase this Gun.", "00100"},
        BuyCase{"NegativeCash", -50, 2, 600, 2, "Insufficient Cash",
                "You need 650 more cash to purchase this Gun. watch video or play previous Level.",
                "00100"}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(ShopTest, BuyingWithExactlyThePricesLeavesNoCashAndOneDiamond) {
    Set("SetRewardOnce", 1);
    Set("CurrentCash", 600);
    Set("Diamond", 2);
    // A total from earlier spending. The purchase adds to it, 1000 + 600 = 1600, and the logged
    // event carries this running total rather than the price of the one gun.
    Set("SpendVirtualCurrency", 1000);
    Visit(1, false);
    garage->details[2].price = 600;
    garage->details[2].priceInDiamond = 2;
    t.world.Step();
    Tap(GunButton(2));
    Tap(kBuy);
    // Counted just before Yes, so that the one object gained further down can be put down to the
    // purchase.
    const size_t objectsBefore = t.world.objectCount();
    ASSERT_EQ(Tap("Canvas/PurchasePanel/Box/Yes"), ClickResult::Clicked);
    EXPECT_EQ(Get("CurrentCash"), 0);
    EXPECT_EQ(Get("Diamond"), 1);
    EXPECT_EQ(Get("Trooper"), 1);
    EXPECT_EQ(Get("SpendVirtualCurrency"), 1600);
    // Has to hold before back() is read below, which needs at least one event.
    ASSERT_EQ(SpendEvents(), 1);
    EXPECT_EQ(Events().back().parameter, "Cash");
    EXPECT_EQ(Events().back().value, 1600);
    EXPECT_EQ(TextOf(kDialogTitle), "Congratulations!");
    EXPECT_EQ(TextOf(kDialogStatement), "Gun purchased Sucessfully.");
    EXPECT_EQ(DialogButtons(), "00100");
    // The gun on show is owned now: its choice and upgrades, no buy control.
    EXPECT_FALSE(Shown(kBuy));
    EXPECT_TRUE(Shown(kSelect));
    EXPECT_TRUE(Shown("Canvas/GunView/Skins/Skins2"));
    // The unlock sound plays for 6 seconds, then goes.
    EXPECT_EQ(t.world.objectCount(), objectsBefore + 1);
    // The two steps close in on the 6 seconds from both sides: the sound is still there at 5.9 and
    // gone at 6.1.
    t.world.StepSeconds(5.9f);
    EXPECT_NE(t.world.FindByPath("UnlockSound"), nullptr);
    t.world.StepSeconds(0.2f);
    EXPECT_EQ(t.world.FindByPath("UnlockSound"), nullptr);

    ASSERT_EQ(Tap("Canvas/PurchasePanel/Box/Ok"), ClickResult::Clicked);
    EXPECT_FALSE(Shown(kDialog));
}

TEST_F(ShopTest, AnOwnedGunIsNeverSoldAgain) {
    Set("SetRewardOnce", 1);
    Set("CurrentCash", 90000);
    Set("Diamond", 20);
    Set("Warden", 1);
    Visit(1);
    Tap(GunButton(3));
    EXPECT_EQ(Tap(kBuy), ClickResult::Hidden) << "the buy control is hidden for an owned gun";
    // Called directly, past the hidden button, to show that the handlers themselves refuse and
    // that hiding the control is not the sole guard.
    garage->OnClickBuy();
    EXPECT_FALSE(Shown(kDialog));
    garage->OnBuyYes();
    EXPECT_EQ(Get("CurrentCash"), 90000);
    EXPECT_EQ(Get("Diamond"), 20);
    EXPECT_EQ(SpendEvents(), 0);
}

// Yes must not act on whichever gun happens to be on show. The dialog was opened for gun 2 at 500,
// which 1000 cash covers; gun 11 at 9000 was never checked against the balance. After the switch
// neither gun is sold, and the dialog closes without a charge.
TEST_F(ShopTest, AConfirmationBuysOnlyTheGunItWasOpenedFor) {
    Set("CurrentCash", 1000);
    Set("Diamond", 5);
    Visit(1, false);
    garage->details[2].price = 500;
    garage->details[11].price = 9000;
    t.world.Step();
    Tap(GunButton(2));
    Tap(kBuy);
    EXPECT_EQ(DialogButtons(), "11000");
    // The list stays within reach behind the dialog.
    Tap(GunButton(11));
    ASSERT_EQ(Tap("Canvas/PurchasePanel/Box/Yes"), ClickResult::Clicked);
    EXPECT_EQ(Get("Peregrine"), 0);
    EXPECT_EQ(Get("Trooper"), 0);
    EXPECT_EQ(Get("CurrentCash"), 1000);
    EXPECT_FALSE(Shown(kDialog));
}

TEST_F(ShopTest, ADiamondCostsItsCashPrice) {
    Set("SetRewardOnce", 1);
    Set("CurrentCash", 150);
    Set("Diamond", 2);
    Visit(1, false);
    // With 150 cash the gap is 200 - 150 = 50, which is the amount the dialog has to name.
    garage->diamondPrice = 200;
    t.world.Step();
    ASSERT_EQ(Tap("Canvas/TopBar/BuyDiamond"), ClickResult::Clicked);
    EXPECT_EQ(TextOf(kDialogTitle), "Insufficient Cash");
    EXPECT_EQ(TextOf(kDialogStatement),
              "You need 50 more cash to purchase 1 Diamond watch video or play previous Level.");
    EXPECT_EQ(DialogButtons(), "00100");
    Tap("Canvas/PurchasePanel/Box/Ok");

    // The balance changes while the shop stays open, so the second tap passes only if the cash is
    // read at the moment of the tap. It now equals the price exactly, which is enough.
    Set("CurrentCash", 200);
    Tap("Canvas/TopBar/BuyDiamond");
    EXPECT_EQ(TextOf(kDialogTitle), "Confirmation!");
    EXPECT_EQ(TextOf(kDialogStatement),
              "Are you sure you want to purchase Diamond? Price per Diamond is 200");
    // The dialog is shared with the gun purchase, so its plain Yes must be hidden here; only
    // YesDiamond leads to the diamond's own handler.
    EXPECT_EQ(DialogButtons(), "01010");
    ASSERT_EQ(Tap("Canvas/PurchasePanel/Box/YesDiamond"), ClickResult::Clicked);
    EXPECT_EQ(Get("CurrentCash"), 0);
    EXPECT_EQ(Get("Diamond"), 3);
    // No total was stored before, so it starts from zero and equals this one purchase.
    EXPECT_EQ(Get("SpendVirtualCurrency"), 200);
    EXPECT_EQ(SpendEvents(), 1);
    EXPECT_EQ(TextOf(kDialogStatement), "1 Diamond purchased Sucessfully.");
    // The texts in the top bar have to follow the purchase at once, without a new visit.
    EXPECT_EQ(TextOf("Canvas/TopBar/Diamonds"), "3");
    EXPECT_EQ(TextOf("Canvas/TopBar/Cash"), "0");
}

// ---------------------------------------------------------------- choosing

TEST_F(ShopTest, TheRecommendedGunMeetingTheRequirementGoesStraightToTheMission) {
    // Exactly the minimum for mission 4: with damage at 2 instead of 3 the hint would come up, as
    // a later test shows.
    SetLevels("Scout", 2, 2, 0, 0, 3);
    Visit(4);
    ASSERT_EQ(Tap(kSelect), ClickResult::Clicked);
    EXPECT_FALSE(Shown(kHint));
    EXPECT_TRUE(Shown("Canvas/LoadingPanel"));
    EXPECT_EQ(Get("SelectedVehicle"), 0);
    // The loading panel comes up first and the change of scene follows some frames later. Build
    // index 5 is the mission scene.
    t.world.Step(5);
    EXPECT_EQ(t.world.scenes().activeScene().buildIndex, 5);
    EXPECT_NE(t.world.FindByPath("Mission"), nullptr);
}

struct HintCase {
    const char* what;
    int gun;        // the gun chosen
    bool upgraded;  // every level of it at 5
    const char* hint;
    friend void PrintTo(const HintCase& c, std::ostream* os) { *os << c.what; }
};

class HintTest : public ShopTest, public ::testing::WithParamInterface<HintCase> {};

// The hint asks whether the gun is the recommended one before its levels can count: gun 1 with
// every level at 5 gets the same text as gun 1 without upgrades.
TEST_P(HintTest, AnyGunButTheRecommendedOneMeetingTheRequirementGetsTheHint) {
    const HintCase& c = GetParam();
    for (const char* gun : {"Ranger", "Trooper"}) Set(gun, 1);
    // Only guns 1 and 2 are told apart here; a case with another gun would raise the Trooper's
    // levels instead.
    if (c.upgraded) SetLevels(c.gun == 1 ? "Ranger" : "Trooper", 5, 5, 5, 5, 5);
    Visit(3);  // gun 2, no requirement
    Tap(GunButton(c.gun));
    ASSERT_EQ(Tap(kSelect), ClickResult::Clicked);
    EXPECT_TRUE(Shown(kHint));
    EXPECT_EQ(TextOf("Canvas/UpgradeInfoPanel/Box/Text"), c.hint);
    EXPECT_FALSE(Shown("Canvas/LoadingPanel"));
    EXPECT_EQ(Get("SelectedVehicle"), 0) << "nothing is stored before a choice";
}

INSTANTIATE_TEST_SUITE_P(
    Table, HintTest,
    ::testing::Values(
        HintCase{"AnotherGun", 1, false,
                 "Hint\nSelect the Recommended gun otherwise it will be tough to complete "
                 "Mission.\nYou want to Select Recommended Gun?"},
        HintCase{"AnotherGunFullyUpgraded", 1, true,
                 "Hint\nSelect the Recommended gun otherwise it will be tough to complete "
                 "Mission.\nYou want to Select Recommended Gun?"}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(ShopTest, TheRecommendedGunShortOfItsRequirementAsksForUpgrades) {
    // Damage is one below the 3 that mission 4 needs. This is the recommended gun, so the hint
    // speaks of upgrading rather than of choosing another.
    SetLevels("Scout", 2, 2, 0, 0, 2);
    Visit(4);
    // The same shortfall has already raised the notice on opening, so it is dismissed before
    // Select is tapped.
    Tap("Canvas/MandatoryUpgradePanel/Box/Ok");
    Tap(kSelect);
    EXPECT_EQ(TextOf("Canvas/UpgradeInfoPanel/Box/Text"),
              "Hint\nUpgrade your gun otherwise it will be tough to complete Mission.\nYou "
              "want to Upgrade your gun?");
    // Going on anyway takes the gun as it is.
    ASSERT_EQ(Tap("Canvas/UpgradeInfoPanel/Box/No"), ClickResult::Clicked);
    EXPECT_TRUE(Shown("Canvas/LoadingPanel"));
    EXPECT_EQ(Get("SelectedVehicle"), 0);
}

TEST_F(ShopTest, TheHintsFirstChoiceShowsTheRecommendedGunItsSecondTakesTheGunOnShow) {
    Set("Ranger", 1);
    Visit(1);
    Tap(GunButton(1));
    Tap(kSelect);
    // Yes accepts the advice: the shop moves to gun 0 and stays open, and nothing is loaded. The
    // player still has to tap Select there.
    ASSERT_EQ(Tap("Canvas/UpgradeInfoPanel/Box/Yes"), ClickResult::Clicked);
    EXPECT_FALSE(Shown(kHint));
    EXPECT_EQ(garage->selectedIndex, 0);
    EXPECT_TRUE(Shown(GunButton(0) + "/Highlight"));
    EXPECT_FALSE(Shown(GunButton(1) + "/Highlight"));
    EXPECT_FALSE(Shown("Canvas/LoadingPanel"));

    Tap(GunButton(1));
    Tap(kSelect);
    // No turns the advice down, so the gun on show is stored and the loading starts.
    ASSERT_EQ(Tap("Canvas/UpgradeInfoPanel/Box/No"), ClickResult::Clicked);
    EXPECT_EQ(Get("SelectedVehicle"), 1);
    EXPECT_TRUE(Shown("Canvas/LoadingPanel"));
}

// The shop holds a single chosen skin index, not one for each gun. It is written only when a gun
// is taken, under that gun's name: skin 2 picked on the Scout ends up in
// RangerSelectedTexturePref, and the Scout's own key still reads 0.
TEST_F(ShopTest, TheSkinChosenLastIsStoredForTheGunTakenWhicheverGunItWasChosenOn) {
    Set("Ranger", 1);
    Set("ScoutTexture2", 1);
    Visit(1);
    ASSERT_EQ(Tap(shop_test::SkinButton(0, 2)), ClickResult::Clicked);
    EXPECT_EQ(garage->selectedTextureIndex, 2);
    Tap(GunButton(1));
    EXPECT_EQ(garage->selectedTextureIndex, 2) << "switching guns keeps the chosen skin";
    Tap(kSelect);
    Tap("Canvas/UpgradeInfoPanel/Box/No");
    EXPECT_EQ(Get("SelectedVehicle"), 1);
    EXPECT_EQ(Get("RangerSelectedTexturePref"), 2);
    EXPECT_EQ(Get("ScoutSelectedTexturePref"), 0);
}

TEST_F(ShopTest, BackGoesToLevelSelectionAtOnce) {
    Visit(1);
    ASSERT_EQ(Tap("Canvas/TopBar/Back"), ClickResult::Clicked);
    // Build index 3 is level selection. It is checked right after the tap, without the additional
    // frames that the way to the mission needs.
    EXPECT_EQ(t.world.scenes().activeScene().buildIndex, 3);
    EXPECT_NE(t.world.FindByPath("Levels"), nullptr);
}

// ---------------------------------------------------------------- notices

TEST_F(ShopTest, VideoAnswersAreNoticedForFiveSecondsAndOnlyAWatchedVideoPays) {
    Set("CurrentCash", 40);
    Visit(1);
    // A watched video pays 100, so 40 becomes 140. The later answers in this test must leave that
    // sum alone.
    garage->GiveRewardedVideoReward();
    EXPECT_EQ(Get("CurrentCash"), 140);
    EXPECT_EQ(TextOf(kNotice), "Reward Given.");
    t.world.StepSeconds(4.9f);
    EXPECT_EQ(TextOf(kNotice), "Reward Given.");
    t.world.StepSeconds(0.2f);
    EXPECT_EQ(TextOf(kNotice), "");

    garage->WatchFullVideo();
    EXPECT_EQ(TextOf(kNotice), "Watch Full Video.");
    EXPECT_EQ(Get("CurrentCash"), 140);

    // Not available answers once per request, however often it is told.
    garage->VideoNotAvailable();
    EXPECT_EQ(TextOf(kNotice), "Watch Full Video.") << "nothing was asked for";
    // Stands for a request waiting for its answer. The first VideoNotAvailable uses it up, which
    // is why the next call writes nothing.
    garage->videoCheck = true;
    garage->VideoNotAvailable();
    EXPECT_EQ(TextOf(kNotice), "Video Not Available.");
    // Lets the earlier notices run out first, so that an empty line after the next call can only
    // mean that the call was ignored.
    t.world.StepSeconds(5.1f);
    garage->VideoNotAvailable();
    EXPECT_EQ(TextOf(kNotice), "");
    EXPECT_EQ(Get("CurrentCash"), 140);
}

struct VideoCase {
    const char* what;
    kit::AdFill primary, secondary;
    const char* notice;
    int cash;  // after the answer
    friend void PrintTo(const VideoCase& c, std::ostream* os) { *os << c.what; }
};

class FreeCashTest : public ShopTest, public ::testing::WithParamInterface<VideoCase> {};

TEST_P(FreeCashTest, TheFacadesOneAnswerToAVideoRequestReachesTheShop) {
    const VideoCase& c = GetParam();
    // The settings and both fills are in place before the AdsManager is added, so that its first
    // requests already meet them.
    AdsSettings::Of(t.world) = ads_test::SimSettings();
    kit::AdNetworks& networks = kit::AdNetworks::Of(t.world);
    networks.primarySimulator()->SetFill(c.primary);
    networks.secondarySimulator()->SetFill(c.secondary);
    t.world.CreateGameObject("AdsManager").AddComponent<AdsManager>();
    Set("CurrentCash", 30);
    Visit(1);
    t.world.Step(30);  // the facade's first frame: every kind of ad asked for
    int notices = 0;
    // Counts every notice the shop traces, which also catches one that repeats the same text and
    // could not be seen by reading the line. The 13 is the length of the prefix it is compared
    // with.
    t.world.trace = [&](std::string_view line) {
        if (line.substr(0, 13) == "shop: notice ") ++notices;
    };
    ASSERT_EQ(Tap("Canvas/TopBar/FreeCash"), ClickResult::Clicked);
    std::string seen;
    // Stops at the first notice. If none comes, the loop ends after 900 frames with `seen` empty
    // and the comparison below fails, so the test cannot hang.
    for (int frame = 0; frame < 900 && seen.empty(); ++frame) {
        t.world.Step();
        seen = TextOf(kNotice);
    }
    EXPECT_EQ(seen, c.notice);
    t.world.Step(60);  // with nothing ready the facade tells the shop every frame
    EXPECT_EQ(notices, 1) << "one answer per request";
    EXPECT_EQ(Get("CurrentCash"), c.cash);
}

// The secondary network is used when the primary has nothing, and pays the same: 30 + 100 = 130. A
// skipped video gets a notice but no cash.
INSTANTIATE_TEST_SUITE_P(
    Table, FreeCashTest,
    ::testing::Values(
        VideoCase{"Watched", kit::AdFill::Ready, kit::AdFill::Ready, "Reward Given.", 130},
        VideoCase{"SecondaryWatched", kit::AdFill::None, kit::AdFill::Ready, "Reward Given.", 130},
        VideoCase{"Skipped", kit::AdFill::None, kit::AdFill::Skip, "Watch Full Video.", 30},
        VideoCase{"NoneReady", kit::AdFill::None, kit::AdFill::None, "Video Not Available.", 30}),
    [](const auto& info) { return std::string(info.param.what); });

// The notices share one line, and the end of the first clears it without looking at what it says.
// The second is written at 3 s and would last until 8 s by itself, yet the line is already empty
// at 5.1 s.
TEST_F(ShopTest, TheFirstNoticeToEndClearsTheLineEvenOverALaterOne) {
    Visit(1);
    garage->WatchFullVideo();
    t.world.StepSeconds(3.0f);
    garage->GiveRewardedVideoReward();
    t.world.StepSeconds(2.1f);
    EXPECT_EQ(TextOf(kNotice), "") << "cleared 5 s after the first notice";
}

TEST_F(ShopTest, PurchasesAndDialogsAreTraced) {
    std::vector<std::string> lines;
    // Installed before the visit, so the list also takes in what the shop traces while it opens.
    t.world.trace = [&](std::string_view l) { lines.emplace_back(l); };
    Set("SetRewardOnce", 1);
    Set("CurrentCash", 700);
    Set("Diamond", 1);
    Visit(1, false);
    garage->details[2].price = 500;
    garage->details[2].priceInDiamond = 1;
    t.world.Step();
    Tap(GunButton(2));
    Tap(kBuy);
    Tap("Canvas/PurchasePanel/Box/Yes");
    // Compares whole lines, so any change to the wording of a trace fails here.
    auto has = [&](const std::string& line) {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    };
    EXPECT_TRUE(has(R"(dialog: Canvas/PurchasePanel: "Confirmation!" )"
                    R"("Are you sure you want to purchase this Gun?")"));
    // The line gives the price paid and the balance left after it: 700 - 500 = 200 cash.
    EXPECT_TRUE(has("shop: bought gun Trooper for 500 cash and 1 diamond; cash 200, diamonds 1"));
    EXPECT_TRUE(
        has(R"(dialog: Canvas/PurchasePanel: "Congratulations!" "Gun purchased Sucessfully.")"));
    Tap("Canvas/PurchasePanel/Box/Ok");
    Tap(kSelect);
    // In a raw string \n is a backslash and an n, not a line break: the trace writes the breaks of
    // a dialog's text escaped, which keeps each dialog on one line.
    EXPECT_TRUE(has(R"(dialog: Canvas/UpgradeInfoPanel: "Hint\nSelect the Recommended gun )"
                    R"(otherwise it will be tough to complete Mission.\nYou want to Select )"
                    R"(Recommended Gun?")"));
    Tap("Canvas/UpgradeInfoPanel/Box/No");
    EXPECT_TRUE(has("shop: continue with gun 2 (Trooper), skin 0"));
}

}  // namespace

namespace {

// The component is added to a bare object, with no scene behind it: no guns, no buttons and no
// texts. Each handler must therefore cope with an empty catalogue before it indexes or divides by
// its size.
TEST(EmptyShopTest, AShopWithoutACatalogueSellsNothingAndGoesNowhere) {
    test::TestWorld t;
    t.store->SetInt("CurrentCash", 500);
    Garage& g = t.world.CreateGameObject("Garage").AddComponent<Garage>();
    t.world.Step();
    // Runs the handlers without arguments one after another through member pointers. Getting to
    // the end without a crash is part of the test; the two that take an index follow separately.
    for (void (Garage::*handler)() :
         {&Garage::OnClickNextButton, &Garage::OnClickPreviousButton, &Garage::OnClickBuy,
          &Garage::OnBuyYes, &Garage::OnClickSelect, &Garage::OnClickSelectaAndContinue,
          &Garage::OnClickSelectaAndContinueOk, &Garage::OnClickUpgrade,
          &Garage::OnClickScopeUpgrade, &Garage::OnClickSilencerUpgrade, &Garage::OnBuyYesTexture,
          &Garage::UpgradeUIHandler, &Garage::TextureLockUIHandler})
        (g.*handler)();
    g.OnClickGunButton(3);
    g.OnClickGunTextureButton(1);
    t.world.Step(3);
    EXPECT_EQ(t.store->GetInt("CurrentCash", 0), 500);
    // Reads with a default of -1, because 0 is a valid gun and would hide a choice that was
    // wrongly stored.
    EXPECT_EQ(t.store->GetInt("SelectedVehicle", -1), -1);
    // A null here means that no loading of a scene was started.
    EXPECT_EQ(g.asyncOper, nullptr);
}

}  // namespace

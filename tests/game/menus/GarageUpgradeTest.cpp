// Upgrades, silencers, skins and the property bars of the gun shop, played
// on the shipped shop scene through its buttons.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ShopScene.h"
#include "engine/render/Material.h"
#include "engine/ui/Image.h"

namespace {

using engine::ClickResult;
using namespace shop_test;

constexpr const char* kNeedMoreCash = "Need More Cash watch video or play previous Level.";

// Ties together the three names one property goes by: its row in the panels, its key in the save
// and its price list in the catalogue. One test body can then run for each property without
// branching.
struct PropertyCase {
    const char* row;  // the upgrade panel's row and the stats panel's
    // Appended to a gun's name to form the save key, as in "Raider" + "Scope". It also names the
    // generated test, so it has to be unique and made of identifier characters.
    const char* suffix;
    // A pointer to member, so a test can fill the right price list of whichever Details it holds,
    // with details[4].*p.prices.
    std::vector<int> Details::*prices;
    // GoogleTest finds this through argument-dependent lookup and prints the row in failure
    // messages instead of the raw bytes of the struct.
    friend void PrintTo(const PropertyCase& c, std::ostream* os) { *os << c.row; }
};

// The row and the suffix are not interchangeable: the fourth property is "Magazine" in the scene
// but "Magzine" in the save keys. Correcting either spelling here alone would make the tests look
// up another object or key.
const PropertyCase kPropertyCases[] = {
    {"Scope", "Scope", &Details::scopePrice},
    {"Range", "Range", &Details::rangePrice},
    {"Stability", "Stability", &Details::StabilityPrice},
    {"Magazine", "Magzine", &Details::magzinePrice},
    {"Damage", "Damage", &Details::damagePrice},
};

// Builds a path from the row, not the suffix: the fourth case with "Buy/Price" gives
// "Canvas/UpgradePanel/Magazine/Buy/Price".
std::string Row(const PropertyCase& p, const std::string& part) {
    return std::string("Canvas/UpgradePanel/") + p.row + "/" + part;
}

// Adds the way into the upgrade panel and a reader for the bars to the shop fixture. Tests that
// need changed prices on the first frame do not use OpenUpgrades but repeat its steps themselves.
class UpgradeTest : public ShopTest {
protected:
    // The gun shown and owned, with its upgrade panel open.
    void OpenUpgrades(int mission, int gun, const std::string& name, int cash) {
        Set("SetRewardOnce", 1);
        // Cash and ownership are stored before the visit, so the shop opens with them already in
        // place.
        Set("CurrentCash", cash);
        Set(name, 1);
        Visit(mission);
        // The notice is not up on each visit, so it is closed only when shown, before the gun
        // buttons are used.
        if (Shown(kRequirementNotice)) Tap("Canvas/MandatoryUpgradePanel/Box/Ok");
        Tap(GunButton(gun));
        // A failed ASSERT here leaves only this helper; the calling test goes on with its next
        // line, so later failures may be mere consequences of this one.
        ASSERT_EQ(Tap(kUpgrade), ClickResult::Clicked);
        ASSERT_TRUE(Shown("Canvas/UpgradePanel"));
        EXPECT_FALSE(Shown(kUpgrade));
    }
    // Reads how far a bar is filled, as a fraction. The lookups are not checked, so the path must
    // name an object that exists and carries an Image.
    float Fill(const std::string& path) {
        return t.Find(path)->GetComponent<engine::Image>()->fillAmount();
    }
};

class PropertyTest : public UpgradeTest, public ::testing::WithParamInterface<PropertyCase> {};

// Buys the first and the last level and then tries one more, following the cash: 1000 - 11 = 989,
// then 989 - 15 = 974, then no change.
TEST_P(PropertyTest, EachLevelCostsItsOwnPriceUpToFive) {
    const PropertyCase& p = GetParam();
    Set("SetRewardOnce", 1);
    Set("CurrentCash", 1000);
    Set("Raider", 1);
    Visit(50, false);
    // Five different prices, so the charge reveals which entry was used. The entry is chosen by
    // the level already owned: level 0 pays 11 and level 4 pays 15. The list is replaced before
    // the Step below, so that frame already sees it.
    garage->details[4].*p.prices = {11, 12, 13, 14, 15};
    t.world.Step();
    Tap("Canvas/MandatoryUpgradePanel/Box/Ok");
    ASSERT_EQ(Tap(kUpgrade), ClickResult::Clicked);
    EXPECT_EQ(TextOf(Row(p, "Level")), "Upgrade");
    EXPECT_EQ(TextOf(Row(p, "Buy/Price")), "Price 11");

    ASSERT_EQ(Tap(Row(p, "Buy")), ClickResult::Clicked);
    EXPECT_EQ(Get(std::string("Raider") + p.suffix), 1);
    EXPECT_EQ(Get("CurrentCash"), 989);
    EXPECT_EQ(TextOf(Row(p, "Level")), "Level 1");
    EXPECT_EQ(TextOf(Row(p, "Buy/Price")), "Price 12");
    EXPECT_EQ(Get("SpendVirtualCurrency"), 11);
    EXPECT_EQ(SpendEvents(), 1);
    // The other four keys must still be 0; this catches a button wired to another property's
    // level.
    for (const PropertyCase& other : kPropertyCases) {
        // One side is made a std::string so that the text is compared; two plain char pointers
        // would compare addresses.
        if (std::string(other.suffix) == p.suffix) continue;
        EXPECT_EQ(Get(std::string("Raider") + other.suffix), 0) << other.suffix;
    }

    // Jumps straight to level 4 in the save, so the next tap buys the fifth level at the last
    // price, 15. Levels 2 to 4 are never paid for, which is why only two spend events are counted
    // at the end.
    Set(std::string("Raider") + p.suffix, 4);
    Tap(Row(p, "Buy"));
    EXPECT_EQ(Get(std::string("Raider") + p.suffix), 5);
    EXPECT_EQ(Get("CurrentCash"), 974);
    EXPECT_EQ(TextOf(Row(p, "Level")), "Level 5");
    EXPECT_FALSE(Shown(Row(p, "Buy/Price")));
    EXPECT_TRUE(Shown(Row(p, "Buy/Max")));

    // At level 5 the list has no further entry. The tap has to end in the notice, with level, cash
    // and spend events as they were.
    Tap(Row(p, "Buy"));
    EXPECT_EQ(TextOf(kNotice), "Max Upgraded.");
    EXPECT_EQ(Get(std::string("Raider") + p.suffix), 5);
    EXPECT_EQ(Get("CurrentCash"), 974);
    EXPECT_EQ(SpendEvents(), 2);
}

// Test names come from the suffix, giving for instance "Magzine" for the Magazine row.
INSTANTIATE_TEST_SUITE_P(Properties, PropertyTest, ::testing::ValuesIn(kPropertyCases),
                         [](const auto& info) { return std::string(info.param.suffix); });

TEST_F(UpgradeTest, TheMissionsRequirementCapsEveryGunsUpgrades) {
    // Mission 4 asks Scope 2, Range 2, Stability 0, Magzine 0, Damage 3.
    OpenUpgrades(4, 1, "Ranger", 100000);
    // Paired by index with the caps below, so both arrays have to keep the same order.
    const char* rows[] = {"Scope", "Range", "Stability", "Magazine", "Damage"};
    const int cap[] = {2, 2, 0, 0, 3};
    for (int k = 0; k < 5; ++k) {
        // Four presses are one more than the highest cap, 3, so the last press on each row is a
        // refused one. On Scope, two presses buy and two are refused; on Stability all four are
        // refused. The notice read afterwards therefore belongs to a refusal.
        for (int press = 0; press < 4; ++press)
            Tap(std::string("Canvas/UpgradePanel/") + rows[k] + "/Buy");
        EXPECT_EQ(TextOf(kNotice), "Upgraded As Required.") << rows[k];
    }
    EXPECT_EQ(Get("RangerScope"), 2);
    EXPECT_EQ(Get("RangerRange"), 2);
    EXPECT_EQ(Get("RangerStability"), 0);
    EXPECT_EQ(Get("RangerMagzine"), 0);
    EXPECT_EQ(Get("RangerDamage"), 3);
    // One event for each level sold and none for a refused press: 2 + 2 + 3 = 7.
    EXPECT_EQ(SpendEvents(), cap[0] + cap[1] + cap[4]);
}

// With no upgrades asked by the mission all five properties are refused, yet the silencer and the
// skins are not subject to that cap.
TEST_F(UpgradeTest, MissionOneSellsNoLevelButSilencersAndSkins) {
    OpenUpgrades(1, 0, "Scout", 5000);
    for (const PropertyCase& p : kPropertyCases) {
        Tap(Row(p, "Buy"));
        EXPECT_EQ(TextOf(kNotice), "Upgraded As Required.") << p.row;
    }
    // Checked before the silencer is bought, as from then on the cash is expected to change.
    EXPECT_EQ(Get("CurrentCash"), 5000);
    Tap("Canvas/UpgradePanel/Silencer/Buy");
    EXPECT_EQ(Get("ScoutSilencer"), 1);
    // A skin takes two steps, unlike the silencer: the tap only opens the offer and the dialog's
    // button buys it.
    Tap(SkinButton(0, 1));
    Tap("Canvas/PurchasePanel/Box/YesTexture");
    EXPECT_EQ(Get("ScoutTexture1"), 1);
}

TEST_F(UpgradeTest, WithoutTheCashNothingIsChargedAndTheNoticeSaysSo) {
    OpenUpgrades(50, 4, "Raider", 10);
    // Raider has no Damage level yet, so the first entry applies: 50 against a balance of 10.
    garage->details[4].damagePrice = {50, 60, 70, 80, 90};
    garage->details[4].silencerPrice = 300;
    Tap("Canvas/UpgradePanel/Damage/Buy");
    EXPECT_EQ(TextOf(kNotice), kNeedMoreCash);
    Tap("Canvas/TopBar/Back");  // nothing charged before leaving either
    EXPECT_EQ(Get("RaiderDamage"), 0);
    EXPECT_EQ(Get("CurrentCash"), 10);
    EXPECT_EQ(SpendEvents(), 0);
}

// Walks the button through its three looks: a price before the purchase, then On or Off. Only the
// purchase costs anything.
TEST_F(UpgradeTest, ASilencerIsBoughtOnceThenSwitchedFreely) {
    OpenUpgrades(50, 4, "Raider", 1000);
    garage->details[4].silencerPrice = 300;
    // The price was changed after the panel had been drawn, so the panel is redrawn by hand before
    // its text is read.
    garage->UpgradeUIHandler();
    EXPECT_EQ(TextOf("Canvas/UpgradePanel/Silencer/Buy/Price"), "Price 300");
    EXPECT_FALSE(Shown("Canvas/UpgradePanel/Silencer/Buy/On"));
    EXPECT_FALSE(Shown("Canvas/UpgradePanel/Silencer/Buy/Off"));

    // One short of the price, the closest balance that must still be refused.
    Set("CurrentCash", 299);
    Tap("Canvas/UpgradePanel/Silencer/Buy");
    EXPECT_EQ(TextOf(kNotice), kNeedMoreCash);
    EXPECT_EQ(Get("RaiderSilencer"), 0);

    // Exactly the price: equality has to be enough, and the balance ends at 0 rather than below
    // it.
    Set("CurrentCash", 300);
    Tap("Canvas/UpgradePanel/Silencer/Buy");
    EXPECT_EQ(Get("CurrentCash"), 0);
    EXPECT_EQ(Get("RaiderSilencer"), 1);
    // Buying also switches the silencer on; owning it and using it are two separate keys.
    EXPECT_EQ(Get("RaiderSilencerEnable"), 1);
    EXPECT_EQ(Get("SpendVirtualCurrency"), 300);
    EXPECT_TRUE(Shown("Canvas/UpgradePanel/Silencer/Buy/On"));
    EXPECT_FALSE(Shown("Canvas/UpgradePanel/Silencer/Buy/Off"));
    EXPECT_FALSE(Shown("Canvas/UpgradePanel/Silencer/Buy/Price"));

    // The purchase left it on, so the taps give 0, 1, 0. The balance is 0 throughout, so switching
    // must work without any cash.
    for (int expected : {0, 1, 0}) {
        Tap("Canvas/UpgradePanel/Silencer/Buy");
        EXPECT_EQ(Get("RaiderSilencerEnable"), expected);
        EXPECT_EQ(Shown("Canvas/UpgradePanel/Silencer/Buy/On"), expected == 1);
        EXPECT_EQ(Shown("Canvas/UpgradePanel/Silencer/Buy/Off"), expected == 0);
    }
    Set("RaiderSilencerEnable", 7);  // any value but 0 is on, and switches off
    Tap("Canvas/UpgradePanel/Silencer/Buy");
    EXPECT_EQ(Get("RaiderSilencerEnable"), 0);
    EXPECT_EQ(Get("CurrentCash"), 0);
    // Still the single purchase, although the button was tapped four more times after it.
    EXPECT_EQ(SpendEvents(), 1);
}

TEST_F(UpgradeTest, BackClosesThePanelAndAGunNotOwnedNeverShowsOrSellsUpgrades) {
    OpenUpgrades(50, 4, "Raider", 5000);
    ASSERT_EQ(Tap("Canvas/UpgradePanel/Back"), ClickResult::Clicked);
    EXPECT_FALSE(Shown("Canvas/UpgradePanel"));
    EXPECT_TRUE(Shown(kUpgrade));

    // The panel is opened again so that choosing a gun not owned has something to close.
    Tap(kUpgrade);
    Tap(GunButton(5));  // not owned
    EXPECT_FALSE(Shown("Canvas/UpgradePanel"));
    // The panel is hidden now, so its buttons cannot be tapped. The handlers are called directly
    // to show that they refuse by themselves, with 5000 in cash and Hawk as the gun shown.
    garage->OnClickScopeUpgrade();
    garage->OnClickSilencerUpgrade();
    EXPECT_EQ(Get("HawkScope"), 0);
    EXPECT_EQ(Get("HawkSilencer"), 0);
    EXPECT_EQ(Get("CurrentCash"), 5000);
}

// ---------------------------------------------------------------- skins

TEST_F(UpgradeTest, SkinsAreBoughtOnceAndChosenFreelyAfterwards) {
    Set("SetRewardOnce", 1);
    Set("CurrentCash", 250);
    Visit(1, false);
    // Indexed by skin. With 250 in cash, skin 1 at 300 is 50 too dear, while skin 2 at 240 can be
    // bought and leaves 10.
    garage->details[0].texturePrice = {0, 300, 240, 900};
    // Runs parallel to the price list: the skin costing 240 is "bark", the texture expected on the
    // material after the purchase.
    garage->details[0].GunTexture = {"", "concrete", "bark", "ground"};
    t.world.Step();
    const std::string skins = "Canvas/GunView/Skins/Skins0";
    EXPECT_FALSE(Shown(SkinButton(0, 0) + "/Lock")) << "skin 0 needs no purchase";
    for (int s = 1; s < 4; ++s) EXPECT_TRUE(Shown(SkinButton(0, s) + "/Lock")) << s;

    // Too dear, so no offer is made: the dialog names the missing amount, 300 - 250 = 50, and the
    // price.
    Tap(SkinButton(0, 1));
    EXPECT_EQ(TextOf(kDialogTitle), "Insufficient Cash");
    EXPECT_EQ(TextOf(kDialogStatement),
              "You need 50 more cash to purchase this Texture watch video or play previous "
              "Level.Texture Price is 300");
    // The refusal and the later congratulation share this pattern and are both closed with Ok; the
    // offer in between has a different one.
    EXPECT_EQ(DialogButtons(), "00100");
    Tap("Canvas/PurchasePanel/Box/Ok");

    Tap(SkinButton(0, 2));
    EXPECT_EQ(TextOf(kDialogTitle), "Confirmation!");
    EXPECT_EQ(TextOf(kDialogStatement),
              "Are you sure you want to purchase Texture? Texture Price is 240");
    EXPECT_EQ(DialogButtons(), "01001");
    EXPECT_EQ(garage->selectedTextureIndex, 0) << "offering a skin does not choose it";
    // Only the confirmation charges, records and puts on the skin, all in one step: 250 - 240 =
    // 10.
    ASSERT_EQ(Tap("Canvas/PurchasePanel/Box/YesTexture"), ClickResult::Clicked);
    EXPECT_EQ(Get("ScoutTexture2"), 1);
    EXPECT_EQ(Get("CurrentCash"), 10);
    EXPECT_EQ(Get("SpendVirtualCurrency"), 240);
    EXPECT_EQ(SpendEvents(), 1);
    EXPECT_EQ(garage->selectedTextureIndex, 2);
    EXPECT_FALSE(Shown(SkinButton(0, 2) + "/Lock"));
    // Buying one skin must leave the locks of the others alone.
    EXPECT_TRUE(Shown(SkinButton(0, 1) + "/Lock"));
    EXPECT_EQ(TextOf(kDialogTitle), "Congratulations!");
    EXPECT_EQ(TextOf(kDialogStatement), "Texture purchased Sucessfully.");
    EXPECT_EQ(DialogButtons(), "00100");
    EXPECT_EQ(t.Find("Materials/Gun0Material")->GetComponent<engine::Material>()->mainTexture,
              "bark");
    Tap("Canvas/PurchasePanel/Box/Ok");

    // Bought and standard skins are chosen without a dialog or a charge.
    Tap(SkinButton(0, 0));
    EXPECT_EQ(garage->selectedTextureIndex, 0);
    // Skin 2 again, now owned: its price of 240 is far above the remaining 10, so a second charge
    // could not pass unnoticed.
    Tap(SkinButton(0, 2));
    EXPECT_EQ(garage->selectedTextureIndex, 2);
    EXPECT_FALSE(Shown(kDialog));
    EXPECT_EQ(Get("CurrentCash"), 10);
}

TEST_F(UpgradeTest, SavedSkinsAreOnTheirGunsAndTheirLocksMatchWhatWasBought) {
    Set("Ranger", 1);
    Set("RangerTexture3", 1);
    Set("RangerSelectedTexturePref", 3);
    // No ScoutTexture1 is stored, yet "concrete" is expected on Scout's material below: the look
    // follows the saved choice, while the locks follow the purchase keys.
    Set("ScoutSelectedTexturePref", 1);
    Visit(1);
    EXPECT_EQ(t.Find("Materials/Gun1Material")->GetComponent<engine::Material>()->mainTexture,
              "ground");
    EXPECT_EQ(t.Find("Materials/Gun0Material")->GetComponent<engine::Material>()->mainTexture,
              "concrete");
    Tap(GunButton(1));
    // Only RangerTexture3 was stored, so skin 3 is open and skin 1 is still locked.
    EXPECT_FALSE(Shown(SkinButton(1, 3) + "/Lock"));
    EXPECT_TRUE(Shown(SkinButton(1, 1) + "/Lock"));
}

// ---------------------------------------------------------------- bars

TEST_F(UpgradeTest, TheRecommendedGunsUpgradeBarsLeadItsBarsByTheMissingLevels) {
    Set("Warden", 1);
    // The levels add up to 6 and those asked to 16; the Power bars below are built from these two
    // sums.
    SetLevels("Warden", 1, 0, 3, 0, 2);  // mission 38 asks 3, 4, 3, 2, 4
    Visit(38, false);
    Details& d = garage->details[3];
    d.scopePropertyBarValue = 0.1f;
    d.rangePropertyBarValue = 0.2f;
    d.stabilityPropertyBarValue = 0.3f;
    d.magzinePropertyBarValue = 0.4f;
    d.damagePropertyBarValue = 0.5f;
    // Chosen so that the power falls between two whole points: 0.055 + 6/25 = 0.295, or 29.5 per
    // cent.
    d.objectPropertyBarValue = 0.055f;
    t.world.Step();  // the first frame moves a fifth of the way
    // Each level is worth 1/25 of a bar. Scope heads for 0.1 + 1/25 = 0.14 and its upgrade bar for
    // 0.1 + 3/25 = 0.22, so after one frame from empty they stand at 0.028 and 0.044.
    EXPECT_NEAR(Fill("Canvas/Stats/Scope/Track/Bar"), 0.2f * (0.1f + 1 / 25.0f), 1e-5f);
    EXPECT_NEAR(Fill("Canvas/Stats/Scope/Track/UpgradeBar"), 0.2f * (0.1f + 3 / 25.0f), 1e-5f);
    // Long enough for the bars to settle, so the loop below can compare them with their final
    // values.
    t.world.Step(120);
    const char* rows[] = {"Scope", "Range", "Stability", "Magazine", "Damage"};
    const float base[] = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f};
    const int levels[] = {1, 0, 3, 0, 2};
    const int asked[] = {3, 4, 3, 2, 4};
    for (int k = 0; k < 5; ++k) {
        const std::string row = std::string("Canvas/Stats/") + rows[k] + "/Track/";
        EXPECT_NEAR(Fill(row + "Bar"), base[k] + levels[k] / 25.0f, 1e-4f) << rows[k];
        EXPECT_NEAR(Fill(row + "UpgradeBar"), base[k] + asked[k] / 25.0f, 1e-4f) << rows[k];
    }
    // The power bars use the sums over all five properties: 0.055 + 6/25 = 0.295 and 0.055 + 16/25
    // = 0.695.
    EXPECT_NEAR(Fill("Canvas/Stats/Power/Track/Bar"), 0.055f + 6 / 25.0f, 1e-4f);
    EXPECT_NEAR(Fill("Canvas/Stats/Power/Track/UpgradeBar"), 0.055f + 16 / 25.0f, 1e-4f);
    EXPECT_EQ(TextOf("Canvas/Stats/Power/Points"), "29") << "29.5 per cent, truncated";

    // Any other gun: both bars show what it has.
    Tap("Canvas/MandatoryUpgradePanel/Box/Ok");
    Set("Scout", 1);
    // Five times level 5 makes 25/25, a full bar even before Scout's own base value is added, so
    // the sum has to be cut off at 1.
    SetLevels("Scout", 5, 5, 5, 5, 5);
    Tap(GunButton(0));
    t.world.Step(200);
    for (const char* row : rows) {
        const std::string r = std::string("Canvas/Stats/") + row + "/Track/";
        // Scout keeps its shipped base values, so the two bars are compared with each other rather
        // than with fixed numbers.
        EXPECT_NEAR(Fill(r + "Bar"), Fill(r + "UpgradeBar"), 1e-4f) << row;
    }
    EXPECT_NEAR(Fill("Canvas/Stats/Power/Track/Bar"), 1.0f, 1e-6f) << "held to the bar's end";
    EXPECT_EQ(TextOf("Canvas/Stats/Power/Points"), "100");
}

// ---------------------------------------------------------------- stored values out of range

TEST_F(UpgradeTest, AStoredLevelWithoutAPriceIsNotForSale) {
    // Two levels outside 0 to 5, one on each side. They are treated differently: -2 has no price
    // and is logged, while 7 counts as fully upgraded.
    Set("RaiderScope", -2);
    Set("RaiderRange", 7);
    OpenUpgrades(50, 4, "Raider", 5000);
    EXPECT_EQ(TextOf("Canvas/UpgradePanel/Scope/Level"), "Level -2");
    EXPECT_FALSE(Shown("Canvas/UpgradePanel/Scope/Buy/Price"));
    EXPECT_EQ(TextOf("Canvas/UpgradePanel/Range/Level"), "Level 7");
    EXPECT_TRUE(Shown("Canvas/UpgradePanel/Range/Buy/Max"));
    // Drops what opening the shop and the panel logged, so the count below covers the tap alone.
    t.world.log.ClearCaptured();

    // Used as an index, -2 would read outside the price list. The tap must leave level and cash
    // alone and log the refusal once.
    Tap("Canvas/UpgradePanel/Scope/Buy");
    EXPECT_EQ(Get("RaiderScope"), -2);
    EXPECT_EQ(Get("CurrentCash"), 5000);
    EXPECT_EQ(t.world.log.Count("Raider's Scope level -2 has no price (the catalogue lists 5); "
                                "it is not for sale."),
              1);
    Tap("Canvas/UpgradePanel/Range/Buy");
    EXPECT_EQ(TextOf(kNotice), "Max Upgraded.");
    EXPECT_EQ(Get("RaiderRange"), 7);
    EXPECT_EQ(SpendEvents(), 0);
}

TEST_F(UpgradeTest, ASkinIndexOutsideTheSkinListIsNotForSale) {
    Set("SetRewardOnce", 1);
    Set("CurrentCash", 5000);
    // Scout has 4 skins, so the valid indexes are 0 to 3. The bad choice is met while the shop
    // opens, which is why the log is checked right after the visit.
    Set("ScoutSelectedTexturePref", 99);
    Set("ScoutTexture9", 0);
    Visit(1);
    EXPECT_EQ(t.world.log.Count("Scout's saved skin 99 is not one of its 4 skins; its look stays."),
              1);
    // The handler is called directly so that it can be given indexes past either end of the list;
    // neither may open the dialog.
    garage->OnClickGunTextureButton(9);
    garage->OnClickGunTextureButton(-1);
    EXPECT_FALSE(Shown(kDialog));
    EXPECT_EQ(t.world.log.Count("Scout's skin 9 has no price (the catalogue lists 4); it is not "
                                "for sale."),
              1);
    // A skin offered for one gun is not sold for the next one shown.
    Set("Ranger", 1);
    // The offer for Scout's skin 3 is left unanswered while the gun changes. The confirmation is
    // then called directly and must sell the skin to neither gun.
    Tap(SkinButton(0, 3));
    Tap(GunButton(1));
    garage->OnBuyYesTexture();
    EXPECT_EQ(Get("RangerTexture3"), 0);
    EXPECT_EQ(Get("ScoutTexture3"), 0);
    EXPECT_EQ(Get("CurrentCash"), 5000);
    EXPECT_EQ(SpendEvents(), 0);
}

}  // namespace

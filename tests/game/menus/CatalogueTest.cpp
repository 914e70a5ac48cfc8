// The shipped gun catalogue: what the loader refuses in it, that it names
// the mission's guns, and that its prices let a player who wins every
// mission once, in order, meet each mission's recommendation in time.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "ShopScene.h"
#include "game/core/MissionTable.h"
#include "game/menus/GunRecommendation.h"
#include "game/menus/RecommendationBudget.h"

namespace {

using Json = nlohmann::json;
using namespace shop_test;

Json ReadContent(const std::string& name) {
    Json doc;
    std::ifstream(std::string(LONGSHOT_TEST_CONTENT_DIR) + "/scenes/" + name) >> doc;
    return doc;
}

// The first object named `name` in the tree, or null.
Json* FindObject(Json& objects, const std::string& name) {
    for (Json& o : objects) {
        if (o.value("name", "") == name) return &o;
        if (o.contains("children"))
            if (Json* found = FindObject(o["children"], name)) return found;
    }
    return nullptr;
}

Json& CatalogueOf(Json& doc) {
    Json* garage = FindObject(doc["objects"], "Garage");
    return (*garage)["components"][0]["fields"]["details"];
}

struct BrokenCase {
    const char* what;
    std::function<void(Json& details)> edit;
    const char* line;  // after "gun_shop.json: "
    friend void PrintTo(const BrokenCase& c, std::ostream* os) { *os << c.what; }
};

class CatalogueRefusalTest : public ShopTest, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(CatalogueRefusalTest, IsRefusedAtLoadWithOneLineNamingTheField) {
    Json doc = ReadContent("gun_shop.json");
    GetParam().edit(CatalogueOf(doc));
    const std::string error = t.LoadScene(doc.dump(), "gun_shop.json");
    EXPECT_EQ(error, std::string("gun_shop.json: ") + GetParam().line);
    EXPECT_EQ(t.world.FindObjectOfType<Garage>(true), nullptr) << "nothing of it stays";
}

INSTANTIATE_TEST_SUITE_P(
    Table, CatalogueRefusalTest,
    ::testing::Values(
        BrokenCase{"DuplicateName", [](Json& d) { d[7]["name"] = "Ranger"; },
                   "Garage: details[7].name: \"Ranger\" is the name of gun 1 already; each gun's "
                   "store keys start with its name, so names must differ"},
        BrokenCase{"EmptyName", [](Json& d) { d[3]["name"] = ""; },
                   "Garage: details[3].name: a gun needs a name: its store keys start with it"},
        BrokenCase{"ShortPriceArray",
                   [](Json& d) {
                       d[2]["StabilityPrice"] = {10, 20, 30, 40};
                   },
                   "Garage: details[2].StabilityPrice: has 4 prices but needs 5, one for each "
                   "upgrade level 0 to 4"},
        BrokenCase{"MissingPriceArray", [](Json& d) { d[11].erase("damagePrice"); },
                   "Garage: details[11].damagePrice: has 0 prices but needs 5, one for each "
                   "upgrade level 0 to 4"},
        BrokenCase{"MoreSkinsThanPrices", [](Json& d) { d[4]["GunTexture"].push_back("brick"); },
                   "Garage: details[4].texturePrice: has 4 prices for 5 skins in GunTexture; give "
                   "one price per skin"},
        BrokenCase{"MorePricesThanSkins", [](Json& d) { d[0]["texturePrice"].push_back(50); },
                   "Garage: details[0].texturePrice: has 5 prices for 4 skins in GunTexture; give "
                   "one price per skin"},
        BrokenCase{"FourGuns", [](Json& d) { d.erase(d.begin() + 4, d.end()); },
                   "Garage: details: has 4 guns but needs at least 5: the recommendations name "
                   "guns 0 to 4"}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(ShopTest, LongerPriceArraysAreAccepted) {
    Json doc = ReadContent("gun_shop.json");
    CatalogueOf(doc)[5]["scopePrice"].push_back(9999);
    EXPECT_EQ(t.LoadScene(doc.dump(), "gun_shop.json"), "");
}

TEST_F(ShopTest, TheCatalogueNamesTheMissionsTwelveGunsInItsOrder) {
    Json mission = ReadContent("mission.json");
    Json* holder = FindObject(mission["objects"], "GamePlay");
    ASSERT_NE(holder, nullptr);
    std::vector<std::string> gunsName;
    for (const Json& c : (*holder)["components"])
        if (c["type"] == "GamePlay")
            gunsName = c["fields"]["gunsName"].get<std::vector<std::string>>();
    Visit(1, false);
    std::vector<std::string> names;
    for (const Details& d : garage->details) names.push_back(d.name);
    ASSERT_EQ(names.size(), 12u);
    EXPECT_EQ(names, gunsName);
    EXPECT_TRUE(garage->details[0].unlocked) << "mission 1's gun is owned from the start";
}

// Cash earned by mission n (missions 1 to n - 1 won once, in order) against
// the cheapest way to meet each recommendation by then: the gun bought (its
// diamonds bought with cash where the balance lacks them) and its levels
// raised to the requirement, levels kept from earlier visits.
TEST_F(ShopTest, WinningEveryMissionOnceInOrderPaysForEachRecommendationInTime) {
    Visit(1, false);
    for (const RecommendationShortfall& s :
         ShortfallsWinningInOrder(garage->details, garage->diamondPrice)) {
        ADD_FAILURE() << fmt::format(
            "mission {}: gun {} with its requirement costs {} more, {} in all, but missions 1 to "
            "{} pay {}",
            s.mission, s.gun, s.cost, s.spent, s.mission - 1, s.earned);
    }
}

// The same reckoning on a catalogue where one price is out of reach names
// the first mission that cannot be paid for, and those after it.
TEST_F(ShopTest, AnOverpricedRecommendationIsNamedAtTheMissionThatNeedsIt) {
    Visit(1, false);
    std::vector<Details> guns = garage->details;
    guns[1].price = 6500;  // Ranger, first recommended by mission 10
    const std::vector<RecommendationShortfall> shortfalls =
        ShortfallsWinningInOrder(guns, garage->diamondPrice);
    ASSERT_FALSE(shortfalls.empty());
    EXPECT_EQ(shortfalls.front().mission, 10);
    EXPECT_EQ(shortfalls.front().gun, 1);
    EXPECT_GT(shortfalls.front().spent, shortfalls.front().earned);
    guns[1].price = garage->details[1].price;
    guns[2].damagePrice = {0, 0, 0, 0, 40000};  // level 5 of Trooper, asked for by mission 19
    const std::vector<RecommendationShortfall> late =
        ShortfallsWinningInOrder(guns, garage->diamondPrice);
    ASSERT_FALSE(late.empty());
    EXPECT_EQ(late.front().mission, 19);
}

}  // namespace

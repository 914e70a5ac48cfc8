/*
 * Guards the spelling of the keys under which progress is saved. The first test gathers the fixed
 * keys and the keys built for each gun named in the mission scene, and claims them one after
 * another in a map, so that a second claim on a spelling fails. The other two tests pin the exact
 * text the key builders return, for per-gun suffixes and for numbered skins. A changed spelling
 * would no longer match the key of a value already saved.
 */
#include "game/core/ProgressKeys.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

// The guns the shipped mission scene lists, in catalogue order.
std::vector<std::string> ShippedGunNames() {
    std::ifstream in(std::string(LONGSHOT_TEST_CONTENT_DIR) + "/scenes/mission.json");
    std::vector<std::string> names;
    // A file that cannot be opened yields an empty list; the caller's check for at least two guns
    // turns that into a failure.
    if (!in) return names;
    // The last argument turns parse exceptions off. Broken JSON gives a discarded value, which is
    // neither object nor array, so the walk finds nothing.
    const nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
    // A std::function, because the lambda has to call itself by name.
    std::function<void(const nlohmann::json&)> walk = [&](const nlohmann::json& j) {
        if (j.is_object()) {
            for (auto it = j.begin(); it != j.end(); ++it) {
                // Matches the key at any depth, so the list is found wherever it sits in the
                // scene. A gunsName that isn't an array is walked like other values.
                if (it.key() == "gunsName" && it->is_array()) {
                    for (const auto& n : *it)
                        if (n.is_string()) names.push_back(n.get<std::string>());
                } else {
                    walk(*it);
                }
            }
        } else if (j.is_array()) {
            for (const auto& e : j) walk(e);
        }
    };
    walk(doc);
    return names;
}

// One store holds every key side by side: a fixed key that another fixed
// key, or a gun's own key, spelled the same would read and overwrite the
// other's value in a player's save.
TEST(ProgressKeysTest, NoTwoKeysOfTheSaveShareASpelling) {
    // Listed by hand: a new fixed key is covered by the collision check only once it is added
    // here.
    const std::string_view fixed[] = {
        ProgressKeys::CurrentCash,
        ProgressKeys::Diamond,
        ProgressKeys::SetRewardOnce,
        ProgressKeys::SelectedVehicle,
        ProgressKeys::SpendVirtualCurrency,
        ProgressKeys::EarnVirtualCurrency,
        ProgressKeys::UnlockedLevels,
        ProgressKeys::UnlockedLevelsZone2,
        ProgressKeys::NightMode,
        ProgressKeys::ChiefRescueMode,
        ProgressKeys::AirstrikeMode,
        ProgressKeys::CutshotScene,
        ProgressKeys::Volume,
        ProgressKeys::ClickRateUS,
        ProgressKeys::CheckRateUS,
    };
    std::map<std::string, std::string> owner;  // key -> what it stands for
    auto claim = [&owner](const std::string& key, const std::string& what) {
        EXPECT_FALSE(key.empty()) << what;
        // emplace leaves an existing entry alone, so on a clash the iterator still points to the
        // first owner and the message can name both.
        auto [it, fresh] = owner.emplace(key, what);
        EXPECT_TRUE(fresh) << "\"" << key << "\" is both " << it->second << " and " << what;
    };
    for (std::string_view key : fixed) claim(std::string(key), "a fixed key");

    const std::vector<std::string> guns = ShippedGunNames();
    ASSERT_GE(guns.size(), 2u) << "the mission scene lists the guns";
    using Builder = std::string (*)(std::string_view);
    // The owned key is the bare gun name, such as "M4", so a gun called the same as a fixed key
    // would clash too.
    const std::pair<Builder, const char*> perGun[] = {
        {ProgressKeys::GunOwned, "owned"},
        {ProgressKeys::GunScope, "scope"},
        {ProgressKeys::GunRange, "range"},
        {ProgressKeys::GunStability, "stability"},
        {ProgressKeys::GunMagzine, "magazine"},
        {ProgressKeys::GunDamage, "damage"},
        {ProgressKeys::GunSilencer, "silencer"},
        {ProgressKeys::GunSilencerEnable, "silencer switch"},
        {ProgressKeys::GunSelectedTexturePref, "chosen skin"},
    };
    // A gun listed twice also fails here, as its second round claims the same keys again.
    for (const std::string& gun : guns) {
        for (const auto& [build, what] : perGun) claim(build(gun), gun + "'s " + what);
        for (int skin = 1; skin <= 12; ++skin)
            claim(ProgressKeys::GunTexture(gun, skin), gun + "'s skin " + std::to_string(skin));
    }
}

TEST(ProgressKeysTest, PerGunKeysJoinTheGunNameAndTheSuffix) {
    using Builder = std::function<std::string(std::string_view)>;
    // The last row shows that an empty gun name isn't rejected: what remains is the bare suffix
    // "Damage".
    const struct {
        Builder build;
        std::string_view gun;
        const char* expected;
    } cases[] = {
        {ProgressKeys::GunOwned, "M4", "M4"},
        {ProgressKeys::GunScope, "M4", "M4Scope"},
        {ProgressKeys::GunRange, "Sniper 7", "Sniper 7Range"},
        {ProgressKeys::GunStability, "AK", "AKStability"},
        {ProgressKeys::GunMagzine, "AK", "AKMagzine"},
        {ProgressKeys::GunDamage, "AK", "AKDamage"},
        {ProgressKeys::GunSilencer, "AK", "AKSilencer"},
        {ProgressKeys::GunSilencerEnable, "AK", "AKSilencerEnable"},
        {ProgressKeys::GunSelectedTexturePref, "Long Barrel Rifle",
         "Long Barrel RifleSelectedTexturePref"},
        {ProgressKeys::GunDamage, "", "Damage"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.build(c.gun), c.expected);
}

TEST(ProgressKeysTest, SkinKeysEndInTheDecimalIndex) {
    // The index is appended without padding or a separator, so 10 gives "AKTexture10" and 123
    // takes three digits.
    const struct {
        std::string_view gun;
        int index;
        const char* expected;
    } cases[] = {
        {"AK", 1, "AKTexture1"},
        {"AK", 2, "AKTexture2"},
        {"AK", 10, "AKTexture10"},
        {"Sniper7", 123, "Sniper7Texture123"},
    };
    for (const auto& c : cases) EXPECT_EQ(ProgressKeys::GunTexture(c.gun, c.index), c.expected);
}

}  // namespace

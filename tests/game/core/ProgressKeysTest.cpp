#include "game/core/ProgressKeys.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

TEST(ProgressKeysTest, FixedKeysAreSpelledAsStored) {
    const std::pair<std::string_view, const char*> cases[] = {
        {ProgressKeys::CurrentCash, "CurrentCash"},
        {ProgressKeys::Diamond, "Diamond"},
        {ProgressKeys::SetRewardOnce, "SetRewardOnce"},
        {ProgressKeys::SelectedVehicle, "SelectedVehicle"},
        {ProgressKeys::SpendVirtualCurrency, "SpendVirtualCurrency"},
        {ProgressKeys::EarnVirtualCurrency, "EarnVirtualCurrency"},
        {ProgressKeys::UnlockedLevels, "UnlockedLevels"},
        {ProgressKeys::UnlockedLevelsZone2, "UnlockedLevelsZone2"},
        {ProgressKeys::NightMode, "NightMode"},
        {ProgressKeys::ChiefRescueMode, "ChiefRescueMode"},
        {ProgressKeys::AirstrikeMode, "AirstrikeMode"},
        {ProgressKeys::CutshotScene, "CutshotScene"},
        {ProgressKeys::Volume, "Volume"},
        {ProgressKeys::ClickRateUS, "ClickRateUS"},
        {ProgressKeys::CheckRateUS, "CheckRateUS"},
    };
    for (const auto& [key, expected] : cases) EXPECT_EQ(key, expected);
}

TEST(ProgressKeysTest, PerGunKeysJoinTheGunNameAndTheSuffix) {
    using Builder = std::function<std::string(std::string_view)>;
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

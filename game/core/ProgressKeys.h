#pragma once

#include <string>
#include <string_view>

// Every key of the progress store, built in one place. Per-gun keys start
// with the gun's catalogue name; a key read every frame should be built once
// and kept, since building one allocates.
namespace ProgressKeys {

inline constexpr std::string_view CurrentCash = "CurrentCash";
inline constexpr std::string_view Diamond = "Diamond";
inline constexpr std::string_view SetRewardOnce = "SetRewardOnce";
inline constexpr std::string_view SelectedVehicle = "SelectedVehicle";
inline constexpr std::string_view SpendVirtualCurrency = "SpendVirtualCurrency";
inline constexpr std::string_view EarnVirtualCurrency = "EarnVirtualCurrency";
inline constexpr std::string_view UnlockedLevels = "UnlockedLevels";
inline constexpr std::string_view UnlockedLevelsZone2 = "UnlockedLevelsZone2";
inline constexpr std::string_view NightMode = "NightMode";
inline constexpr std::string_view ChiefRescueMode = "ChiefRescueMode";
inline constexpr std::string_view AirstrikeMode = "AirstrikeMode";
inline constexpr std::string_view CutshotScene = "CutshotScene";
inline constexpr std::string_view Volume = "Volume";  // float, read with default 1.0
inline constexpr std::string_view ClickRateUS = "ClickRateUS";
inline constexpr std::string_view CheckRateUS = "CheckRateUS";

// 1 = the gun is owned. The key is the gun's name itself.
std::string GunOwned(std::string_view gunName);
// Upgrade levels, 0 to 5.
std::string GunScope(std::string_view gunName);
std::string GunRange(std::string_view gunName);
std::string GunStability(std::string_view gunName);
std::string GunMagzine(std::string_view gunName);
std::string GunDamage(std::string_view gunName);
// 1 = the silencer is bought / switched on.
std::string GunSilencer(std::string_view gunName);
std::string GunSilencerEnable(std::string_view gunName);
// 1 = skin `index` (1, 2, ...) is bought: gun name + "Texture" + decimal index.
std::string GunTexture(std::string_view gunName, int index);
// Index of the chosen skin.
std::string GunSelectedTexturePref(std::string_view gunName);

}  // namespace ProgressKeys

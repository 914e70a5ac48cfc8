/*
 * Builds the per-gun key strings of the progress store. Ownership uses the bare gun name, and the
 * other keys add a fixed suffix to it, so changing a suffix here would orphan values saved under
 * the old key.
 */
#include "game/core/ProgressKeys.h"

namespace ProgressKeys {

namespace {

// Reserves the full length first, so the appends never grow the string. No separator goes in:
// "Rifle" and "Scope" give "RifleScope".
std::string Join(std::string_view gunName, std::string_view suffix) {
    std::string key;
    key.reserve(gunName.size() + suffix.size());
    key.append(gunName);
    key.append(suffix);
    return key;
}

}  // namespace

std::string GunOwned(std::string_view gunName) {
    return std::string(gunName);
}
std::string GunScope(std::string_view gunName) {
    return Join(gunName, "Scope");
}
std::string GunRange(std::string_view gunName) {
    return Join(gunName, "Range");
}
std::string GunStability(std::string_view gunName) {
    return Join(gunName, "Stability");
}
std::string GunMagzine(std::string_view gunName) {
    return Join(gunName, "Magzine");
}
std::string GunDamage(std::string_view gunName) {
    return Join(gunName, "Damage");
}
std::string GunSilencer(std::string_view gunName) {
    return Join(gunName, "Silencer");
}
std::string GunSilencerEnable(std::string_view gunName) {
    return Join(gunName, "SilencerEnable");
}
std::string GunTexture(std::string_view gunName, int index) {
    // The index is written as given, without a range check: 2 ends the key in "Texture2".
    return Join(gunName, "Texture") + std::to_string(index);
}
std::string GunSelectedTexturePref(std::string_view gunName) {
    return Join(gunName, "SelectedTexturePref");
}

}  // namespace ProgressKeys

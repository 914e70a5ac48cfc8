/*
 * Works out which type and range of values a progress key may hold. ReadGuns parses the gun shop's
 * scene and FindGuns collects gun names and skin counts from it; the constructor takes such a
 * list. Find then tries the fixed ProgressKeys first and each gun's name plus a known suffix after
 * them.
 */
#include "app/SaveKeys.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <limits>
#include <string_view>

#include <nlohmann/json.hpp>

#include "game/core/GameConstantsLocal.h"
#include "game/core/ProgressKeys.h"

namespace longshot {

namespace {

// A double holds any 32-bit integer exactly, so int and float keys can share Rule's double bounds.
constexpr double kIntMax = std::numeric_limits<std::int32_t>::max();

SaveKeys::Rule Ints(double low, double high) {
    return {engine::StoreType::Int, low, high};
}

// The Garage's gun records, wherever the component sits in the scene.
void FindGuns(const nlohmann::json& node, std::vector<SaveKeys::Gun>& guns) {
    if (node.is_object()) {
        if (node.value("type", "") == "Garage" && node.contains("fields") &&
            node["fields"].contains("details") && node["fields"]["details"].is_array()) {
            for (const auto& detail : node["fields"]["details"]) {
                if (!detail.is_object() || !detail.contains("name") || !detail["name"].is_string())
                    continue;
                SaveKeys::Gun gun{detail["name"].get<std::string>(), 1};
                if (detail.contains("GunTexture") && detail["GunTexture"].is_array())
                    gun.skins = std::max<int>(1, static_cast<int>(detail["GunTexture"].size()));
                guns.push_back(std::move(gun));
            }
            // Ends this branch of the search alone; the callers' loops go on, so a second
            // catalogue elsewhere would add to the same list.
            return;
        }
        for (const auto& [name, child] : node.items()) FindGuns(child, guns);
    } else if (node.is_array()) {
        for (const auto& child : node) FindGuns(child, guns);
    }
}

}  // namespace

std::vector<SaveKeys::Gun> SaveKeys::ReadGuns(const std::string& contentDir, std::string& error) {
    const std::string path = contentDir + "/scenes/gun_shop.json";
    std::ifstream in(path);
    // The false turns parse exceptions off: a file that will not open and malformed JSON both come
    // back as a discarded value.
    nlohmann::json scene = nlohmann::json::parse(in, nullptr, false);
    std::vector<Gun> guns;
    if (scene.is_discarded()) {
        error = "the gun shop's scene " + path + " cannot be read";
        return guns;
    }
    FindGuns(scene, guns);
    if (guns.empty()) error = "the gun shop's scene " + path + " has no gun catalogue";
    return guns;
}

std::optional<SaveKeys::Rule> SaveKeys::Find(const std::string& key) const {
    namespace K = ProgressKeys;
    const double levels = GameConstantsLocal().maxLevels;
    const std::string_view k = key;
    // Balances and running totals: never below 0, within 32 bits.
    if (k == K::CurrentCash || k == K::Diamond || k == K::SpendVirtualCurrency ||
        k == K::EarnVirtualCurrency)
        return Ints(0, kIntMax);
    // 0 is a new save's (no mission cleared yet); at most every mission.
    if (k == K::UnlockedLevels || k == K::UnlockedLevelsZone2) return Ints(0, levels);
    if (k == K::SetRewardOnce || k == K::CutshotScene || k == K::ClickRateUS || k == K::NightMode ||
        k == K::ChiefRescueMode || k == K::AirstrikeMode)
        return Ints(0, 1);
    // Raised while 3 or less, so it reaches 4 at most.
    if (k == K::CheckRateUS) return Ints(0, 4);
    if (k == K::Volume) return Rule{engine::StoreType::Float, 0, 1};
    // The cast comes before the subtraction, so an empty list gives 0 to -1, which no value fits,
    // rather than an unsigned wrap to a huge bound.
    if (k == K::SelectedVehicle) return Ints(0, static_cast<double>(guns_.size()) - 1);
    for (const Gun& gun : guns_) {
        // One name may begin another, so a suffix that fits no rule moves on to the next gun. With
        // guns "A" and "AB", "ABScope" leaves "BScope" for the first and matches "Scope" for the
        // second.
        if (!k.starts_with(gun.name)) continue;
        const std::string_view suffix = k.substr(gun.name.size());
        if (suffix.empty() || suffix == "Silencer" || suffix == "SilencerEnable") return Ints(0, 1);
        if (suffix == "Scope" || suffix == "Range" || suffix == "Stability" ||
            suffix == "Magzine" || suffix == "Damage")
            return Ints(0, 5);
        if (suffix == "SelectedTexturePref") return Ints(0, gun.skins - 1);
        if (suffix.starts_with("Texture")) {
            const std::string_view number = suffix.substr(7);
            int index = 0;
            auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), index);
            // from_chars stops at the first non-digit, hence the test of `end`. With 4 skins,
            // Texture1 to Texture3 pass, while Texture0, Texture4, Texture01 and Texture1x do not.
            if (!number.empty() && number[0] != '0' && ec == std::errc() &&
                end == number.data() + number.size() && index >= 1 && index < gun.skins)
                return Ints(0, 1);
        }
    }
    return std::nullopt;
}

}  // namespace longshot

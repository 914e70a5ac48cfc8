/*
 * Turns a JSON text of ad settings into typed values and copies them onto the ads manager. One
 * table ties each text key to its member in both classes, so parsing and applying work from the
 * same list. LoadFile reads a file whole and hands its text to Parse, which replaces the current
 * values only when every entry is accepted. ApplyTo is a separate step, so loading alone changes
 * nothing in the manager. On failure the caller gets false and a message in error.
 */
#include "game/mission/AdsSettings.h"

#include <fstream>
#include <sstream>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/World.h"

namespace {

// One row per text setting: its JSON key and a pointer to the matching member in each class. Rows
// with deviceId set have their non-empty values checked by IsDeviceId.
struct StringSetting {
    const char* key;
    std::string AdsSettings::*setting;
    std::string AdsManager::*field;
    bool deviceId;
};

// A new text setting needs a row here; without one, Parse refuses its key and ApplyTo does not
// copy it.
constexpr StringSetting kStrings[] = {
    {"androidPrimaryAppId", &AdsSettings::androidPrimaryAppId, &AdsManager::androidPrimaryAppId,
     false},
    {"androidPrimaryBanner", &AdsSettings::androidPrimaryBanner, &AdsManager::androidPrimaryBanner,
     false},
    {"androidPrimaryInterstitial", &AdsSettings::androidPrimaryInterstitial,
     &AdsManager::androidPrimaryInterstitial, false},
    {"androidPrimaryRewarded", &AdsSettings::androidPrimaryRewarded,
     &AdsManager::androidPrimaryRewarded, false},
    {"androidPrimaryTestAppId", &AdsSettings::androidPrimaryTestAppId,
     &AdsManager::androidPrimaryTestAppId, false},
    {"androidPrimaryTestBanner", &AdsSettings::androidPrimaryTestBanner,
     &AdsManager::androidPrimaryTestBanner, false},
    {"androidPrimaryTestInterstitial", &AdsSettings::androidPrimaryTestInterstitial,
     &AdsManager::androidPrimaryTestInterstitial, false},
    {"androidPrimaryTestRewarded", &AdsSettings::androidPrimaryTestRewarded,
     &AdsManager::androidPrimaryTestRewarded, false},
    {"androidSecondaryId", &AdsSettings::androidSecondaryId, &AdsManager::androidSecondaryId,
     false},
    {"galaxyE7TestDeviceId", &AdsSettings::galaxyE7TestDeviceId, &AdsManager::galaxyE7TestDeviceId,
     true},
    {"J7TestDeviceId", &AdsSettings::J7TestDeviceId, &AdsManager::J7TestDeviceId, true},
    {"galaxyTabATestDeviceId", &AdsSettings::galaxyTabATestDeviceId,
     &AdsManager::galaxyTabATestDeviceId, true},
    {"otherTestDeviceId", &AdsSettings::otherTestDeviceId, &AdsManager::otherTestDeviceId, true},
};

// Exactly 32 characters from 0-9 and A-F pass, so a lower-case "a" fails. An empty id fails too,
// which is why Parse tests for empty before calling this.
bool IsDeviceId(const std::string& id) {
    if (id.size() != 32) return false;
    for (char c : id)
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return false;
    return true;
}

}  // namespace

AdsSettings& AdsSettings::Of(engine::World& world) {
    return world.Service<AdsSettings>();
}

bool AdsSettings::Parse(const std::string& text, const std::string& name, std::string& error) {
    // The last argument turns parse exceptions off; malformed text gives a discarded value
    // instead, which the next test catches.
    const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        error = fmt::format(
            "{}: the ad settings must be one JSON object of setting names and "
            "values; no ad settings were taken from it.",
            name);
        return false;
    }
    // Returns false itself, so a bad entry can set the message and leave Parse in one statement.
    auto refuse = [&](const std::string& key, const std::string& what) {
        error =
            fmt::format("{}: \"{}\" {}; no ad settings were taken from the file.", name, key, what);
        return false;
    };

    // Values gather in a fresh object, so an early return leaves this one untouched. A key absent
    // from the JSON ends up at its default, not at the value held before.
    AdsSettings read;
    for (const auto& [key, value] : doc.items()) {
        if (key == "gameMode") {
            if (value == "Live" || value == 0) {
                read.gameMode = AdsManager::Mode::Live;
            } else if (value == "Test" || value == 1) {
                read.gameMode = AdsManager::Mode::Test;
            } else {
                return refuse(key, "must be \"Live\" or \"Test\"");
            }
            continue;
        }
        // A whole number is cast straight to the enum, while 1.5 or an unknown name is refused.
        if (key == "device") {
            if (value == "galaxyE7") {
                read.device = AdsManager::TestingDevice::galaxyE7;
            } else if (value == "J7") {
                read.device = AdsManager::TestingDevice::J7;
            } else if (value == "galaxyTabA") {
                read.device = AdsManager::TestingDevice::galaxyTabA;
            } else if (value.is_number_integer()) {
                // Any other number picks the fallback device id.
                read.device = static_cast<AdsManager::TestingDevice>(value.get<int>());
            } else {
                return refuse(key, "must be \"galaxyE7\", \"J7\", \"galaxyTabA\" or a number");
            }
            continue;
        }
        const StringSetting* setting = nullptr;
        for (const StringSetting& s : kStrings)
            if (key == s.key) setting = &s;
        // One unknown key rejects the whole text, so a misspelt name is reported and not silently
        // dropped.
        if (!setting) return refuse(key, "is not an ad setting");
        if (!value.is_string()) return refuse(key, "must be a text");
        std::string v = value.get<std::string>();
        if (setting->deviceId && !v.empty() && !IsDeviceId(v))
            return refuse(key, "must be 32 upper-case hexadecimal digits (or empty)");
        read.*(setting->setting) = std::move(v);
    }
    *this = std::move(read);
    return true;
}

bool AdsSettings::LoadFile(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = fmt::format(
            "{}: the ad settings file could not be read; no ad identifiers are set.", path);
        return false;
    }
    std::ostringstream text;
    // An empty file yields an empty text, which Parse then refuses because it is not a JSON
    // object.
    text << in.rdbuf();
    return Parse(text.str(), path, error);
}

// Overwrites the mode, the device and each text in the table, so an empty setting also clears what
// the manager held.
void AdsSettings::ApplyTo(AdsManager& ads) const {
    ads.gameMode = gameMode;
    ads.device = device;
    for (const StringSetting& s : kStrings) ads.*(s.field) = this->*(s.setting);
}

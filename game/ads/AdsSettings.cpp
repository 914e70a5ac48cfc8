/*
 * Reads the ad settings from JSON into one record and copies that record into the ads facade.
 * Fields() ties the keys to members; the device and the four test device ids go through their own
 * readers, which check the value before storing it. Parse and LoadFile share the engine's settings
 * reader and differ only in where the text comes from. ApplyTo comes last, since it copies
 * whatever the record holds at that moment.
 */
#include "game/ads/AdsSettings.h"

#include <cstdint>

#include "engine/content/SettingsFile.h"
#include "engine/core/World.h"
#include "game/ads/AdsManager.h"

namespace engine {

template <>
struct EnumNames<AdsSettings::Mode> {
    static constexpr std::pair<AdsSettings::Mode, const char*> names[] = {
        {AdsSettings::Mode::Live, "Live"},
        {AdsSettings::Mode::Test, "Test"},
    };
};

}  // namespace engine

namespace {

using engine::Json;
using engine::LoadContext;

// ReadDevice compares these names exactly, case included. Its refusal message spells them out
// again, so a new device has to be added in both places.
constexpr std::pair<AdsSettings::TestingDevice, const char*> kDevices[] = {
    {AdsSettings::TestingDevice::galaxyE7, "galaxyE7"},
    {AdsSettings::TestingDevice::J7, "J7"},
    {AdsSettings::TestingDevice::galaxyTabA, "galaxyTabA"},
};

// A device by name, or any number (numbers past the named ones pick the
// fallback id).
bool ReadDevice(AdsSettings& s, const Json& j, LoadContext& ctx, std::string& err) {
    // Only whole numbers enter here: 1.5 is neither an integer nor a string and ends at the
    // refusal below.
    if (j.is_number_integer()) {
        const auto v = j.get<int64_t>();
        // Tested in 64 bits before narrowing, so 2147483648 is refused instead of wrapping to a
        // negative device.
        if (v < INT32_MIN || v > INT32_MAX) {
            err = ctx.Error("number out of range");
            return false;
        }
        // The enum is stored as an int, so a number without an enumerator, such as 7, is kept as
        // it is.
        s.device = static_cast<AdsSettings::TestingDevice>(static_cast<int>(v));
        return true;
    }
    if (j.is_string()) {
        for (const auto& [device, name] : kDevices) {
            if (j.get<std::string>() == name) {
                s.device = device;
                return true;
            }
        }
    }
    err = ctx.Error("expected \"galaxyE7\", \"J7\", \"galaxyTabA\" or a number");
    return false;
}

bool IsDeviceId(const std::string& id) {
    if (id.size() != 32) return false;
    for (char c : id)
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return false;
    return true;
}

// Builds the reader for one string member. The member pointer is captured by value, so the reader
// stays usable in the table after this call returns.
engine::FieldTable<AdsSettings>::Reader DeviceId(std::string AdsSettings::*member) {
    return [member](AdsSettings& s, const Json& j, LoadContext& ctx, std::string& err) {
        if (!j.is_string()) return engine::TypeError(ctx, err, "a string", j);
        const std::string& id = j.get_ref<const std::string&>();
        if (!id.empty() && !IsDeviceId(id)) {
            err = ctx.Error("expected 32 upper-case hexadecimal digits (or empty)");
            return false;
        }
        (s.*member).assign(id);
        return true;
    };
}

// Said after any refusal so the reader knows where that leaves the ads.
constexpr const char* kNothingTaken = "; no ad settings were taken from the file.";

}  // namespace

const engine::FieldTable<AdsSettings>& AdsSettings::Fields() {
    // Built on the first call and shared afterwards. A member without a row here cannot be set
    // from the file, because its key counts as unknown.
    static const engine::FieldTable<AdsSettings> table = [] {
        engine::FieldTable<AdsSettings> t;
        t.Field("gameMode", &AdsSettings::gameMode)
            .Custom("device", ReadDevice)
            .Field("androidPrimaryAppId", &AdsSettings::androidPrimaryAppId)
            .Field("androidPrimaryBanner", &AdsSettings::androidPrimaryBanner)
            .Field("androidPrimaryInterstitial", &AdsSettings::androidPrimaryInterstitial)
            .Field("androidPrimaryRewarded", &AdsSettings::androidPrimaryRewarded)
            .Field("androidPrimaryTestAppId", &AdsSettings::androidPrimaryTestAppId)
            .Field("androidPrimaryTestBanner", &AdsSettings::androidPrimaryTestBanner)
            .Field("androidPrimaryTestInterstitial", &AdsSettings::androidPrimaryTestInterstitial)
            .Field("androidPrimaryTestRewarded", &AdsSettings::androidPrimaryTestRewarded)
            .Field("androidSecondaryId", &AdsSettings::androidSecondaryId)
            .Custom("galaxyE7TestDeviceId", DeviceId(&AdsSettings::galaxyE7TestDeviceId))
            .Custom("J7TestDeviceId", DeviceId(&AdsSettings::J7TestDeviceId))
            .Custom("galaxyTabATestDeviceId", DeviceId(&AdsSettings::galaxyTabATestDeviceId))
            .Custom("otherTestDeviceId", DeviceId(&AdsSettings::otherTestDeviceId));
        return t;
    }();
    return table;
}

AdsSettings& AdsSettings::Of(engine::World& world) {
    return world.Service<AdsSettings>();
}

bool AdsSettings::Parse(const std::string& text, const std::string& name, std::string& error) {
    if (engine::ReadSettingsText(text, name, *this, error)) return true;
    error += kNothingTaken;
    return false;
}

bool AdsSettings::LoadFile(const std::string& path, std::string& error) {
    if (engine::ReadSettingsFile(path, *this, error)) return true;
    error += kNothingTaken;
    return false;
}

void AdsSettings::ApplyTo(AdsManager& ads) const {
    // Assigns through the base class, so only the facade's settings part changes. A field added to
    // AdsSettings is copied without an edit here.
    static_cast<AdsSettings&>(ads) = *this;
}

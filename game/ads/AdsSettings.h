#pragma once

#include <string>

namespace engine {
class World;
template <class C>
class FieldTable;
}  // namespace engine

class AdsManager;

// The ads facade's settings: the networks' identifiers, live and test, the
// mode and the test device, listed here once. The facade is made of them
// (AdsManager derives from this record, so they are its fields of the same
// names). They live in content/settings/ads.json, read through this
// record's field table; the app reads the file into the world's
// AdsSettings before the facade is set up, and the facade copies them in.
// Nothing has a built-in value: an identifier the file does not give stays
// empty, and those ads do not load.
struct AdsSettings {
    enum class Mode { Live = 0, Test = 1 };
    enum class TestingDevice { galaxyE7 = 0, J7 = 1, galaxyTabA = 2 };

    Mode gameMode = Mode::Live;
    // Any other number picks `otherTestDeviceId`.
    TestingDevice device = TestingDevice::galaxyE7;
    std::string androidPrimaryAppId;
    std::string androidPrimaryBanner;
    std::string androidPrimaryInterstitial;
    std::string androidPrimaryRewarded;
    std::string androidPrimaryTestAppId;
    std::string androidPrimaryTestBanner;
    std::string androidPrimaryTestInterstitial;
    std::string androidPrimaryTestRewarded;
    std::string androidSecondaryId;
    // Test device identifiers, 32 upper-case hex digits each (or empty): one
    // per TestingDevice and one for any other value.
    std::string galaxyE7TestDeviceId;
    std::string J7TestDeviceId;
    std::string galaxyTabATestDeviceId;
    std::string otherTestDeviceId;

    // The settings file's keys: every field above under its own name.
    static const engine::FieldTable<AdsSettings>& Fields();

    // The world's settings (a per-world service).
    static AdsSettings& Of(engine::World& world);

    // Reads settings from JSON text. A text that is not an object, an
    // unknown key, a value of the wrong type or a test device id that is
    // not 32 upper-case hex digits refuses the whole text: false, the
    // settings unchanged, and `error` one line naming `name` and the key.
    bool Parse(const std::string& text, const std::string& name, std::string& error);
    // The same for a file; a missing or unreadable file is refused too.
    bool LoadFile(const std::string& path, std::string& error);

    // Copies every setting into the facade's fields of the same name.
    void ApplyTo(AdsManager& ads) const;
};

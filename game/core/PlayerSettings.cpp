/*
 * Reads and writes the slow-motion setting in the progress store. Without a store, reading gives
 * Full and writing does nothing.
 */
#include "game/core/PlayerSettings.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/store/ProgressStore.h"

namespace PlayerSettings {

namespace {

// Which settings were already told to be out of range in this world.
struct ToldOutOfRange {
    // Kept as a world service, so a new world may tell it again.
    bool slowMotionShot = false;
};

}  // namespace

SlowMotionShot ReadSlowMotionShot(engine::World& world) {
    if (!world.hasStore()) return SlowMotionShot::Full;
    const int stored = world.store().GetInt(SlowMotionShotKey, 0);
    // Tested before the cast, so only the three named values come out; a stored 3 or -1 goes on to
    // the notice. A new mode needs this bound raised and a case in Name.
    if (stored >= 0 && stored <= 2) return static_cast<SlowMotionShot>(stored);
    bool& told = world.Service<ToldOutOfRange>().slowMotionShot;
    if (!told) {
        told = true;
        world.log.Info(fmt::format(
            "The stored setting {} is {}, not 0 (full), 1 (short) or 2 (off); slow-motion shots "
            "are shown in full.",
            SlowMotionShotKey, stored));
    }
    return SlowMotionShot::Full;
}

void WriteSlowMotionShot(engine::World& world, SlowMotionShot value) {
    if (world.hasStore()) world.store().SetInt(SlowMotionShotKey, static_cast<int>(value));
}

std::string_view Name(SlowMotionShot value) {
    switch (value) {
        case SlowMotionShot::Short:
            return "short";
        case SlowMotionShot::Off:
            return "off";
        default:
            return "full";
    }
}

}  // namespace PlayerSettings

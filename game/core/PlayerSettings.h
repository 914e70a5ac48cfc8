#pragma once

#include <string_view>

namespace engine {
class World;
}

// The player's own settings, kept in the save beside the progress. A value
// that is out of range reads as its default and is told once per run.
namespace PlayerSettings {

// "SlowMotionShot": how a slow-motion shot is shown. 0 full (the bullet
// followed as tuned), 1 short (the same, faster), 2 off (dealt at once).
inline constexpr std::string_view SlowMotionShotKey = "SlowMotionShot";
enum class SlowMotionShot { Full = 0, Short = 1, Off = 2 };

SlowMotionShot ReadSlowMotionShot(engine::World& world);
void WriteSlowMotionShot(engine::World& world, SlowMotionShot value);
// "full", "short", "off".
std::string_view Name(SlowMotionShot value);

}  // namespace PlayerSettings

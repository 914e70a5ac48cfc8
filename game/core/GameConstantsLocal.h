#pragma once

#include <cstdint>

namespace engine {
class World;
}

// The shared game state: which mission is played, the kill counters and the
// outcome flags. One record per world (a service), in memory only, never
// saved; a new world starts with the initial values below. Menus write it
// before the mission scene loads; mission behaviours read and write it on
// their world's thread and the mission controller polls it once per frame.
class GameConstantsLocal {
public:
    enum class Zone : std::int32_t { Zone1 = 0, Zone2 = 1 };

    std::int32_t LevelNo = 4;  // current mission, 1 to maxLevels
    std::int32_t enemiesToBeKilled = 0;
    std::int32_t enemiesToBeKilledLastPoint = 0;  // still alive at the final firing point
    std::int32_t enemiesKilledCount = 0;          // in this mission
    std::int32_t maxLevels = 50;
    bool ApplyDamage = false;  // enemy fire may hurt the player
    bool LevelCleared = false;
    bool PlayerKilled = false;
    bool AllyKilled = false;
    bool CivilianReleased = false;
    bool CivilianKilled = false;
    Zone SelectedZone = Zone::Zone1;

    // The world's record.
    static GameConstantsLocal& Of(engine::World& world);

    // What the mission controller does at mission start: counters to 0, the
    // outcome flags down, enemy fire allowed. LevelNo, maxLevels and
    // SelectedZone stay as they are.
    void ResetMissionState();

    // LevelNo - 1: the child index of the mission's set in the scene's
    // containers; -1 (no child) for a LevelNo below 1, which would overflow.
    std::int32_t MissionIndex() const { return LevelNo >= 1 ? LevelNo - 1 : -1; }
};

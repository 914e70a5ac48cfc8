#pragma once

#include <cstdint>

// The shared game state: which mission is played, the kill counters and the
// outcome flags. Process-wide, in memory only, never saved. Menus write it
// before the mission scene loads; mission behaviours read and write it on the
// main thread and the mission controller polls it once per frame.
class GameConstantsLocal {
public:
    enum class Zone : std::int32_t { Zone1 = 0, Zone2 = 1 };

    GameConstantsLocal() = delete;

    static std::int32_t LevelNo;  // current mission, 1 to maxLevels
    static std::int32_t enemiesToBeKilled;
    static std::int32_t enemiesToBeKilledLastPoint;  // still alive at the final firing point
    static std::int32_t enemiesKilledCount;          // in this mission
    static std::int32_t maxLevels;
    static bool ApplyDamage;  // enemy fire may hurt the player
    static bool LevelCleared;
    static bool PlayerKilled;
    static bool AllyKilled;
    static bool CivilianReleased;
    static bool CivilianKilled;
    static Zone SelectedZone;

    // What the mission controller does at mission start: counters to 0, the
    // outcome flags down, enemy fire allowed. LevelNo, maxLevels and
    // SelectedZone stay as they are.
    static void ResetMissionState();

    // LevelNo - 1: the child index of the mission's set in the scene's
    // containers; -1 (no child) for a LevelNo below 1, which would overflow.
    static std::int32_t MissionIndex() { return LevelNo >= 1 ? LevelNo - 1 : -1; }

    // Puts every field back to the value the program starts with. For tests
    // only: the game never does this.
    static void ResetToInitial();
};

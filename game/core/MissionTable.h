#pragma once

#include <string_view>

// One mission's settings: what it pays, how long it lasts, how much health
// the player starts with and the objective shown in the briefing.
struct MissionRow {
    int cash = 0;
    int diamonds = 0;
    float time = 0.0f;    // seconds of game time
    float health = 0.0f;  // the player character's health and maximum
    std::string_view statement;
};

namespace MissionTable {

inline constexpr int kFirstMission = 1;
inline constexpr int kLastMission = 50;

// The row of mission `levelNo`, or null outside 1 to 50.
const MissionRow* Find(int levelNo);

}  // namespace MissionTable

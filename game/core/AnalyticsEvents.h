#pragma once

#include <array>
#include <string>
#include <string_view>

namespace engine {
class World;
}

// The game's analytics vocabulary: the scene events, the milestone
// missions' start and completion events, and the two currency events with
// their running totals. Events go to the world's analytics sink.
namespace AnalyticsEvents {

inline constexpr std::string_view CurrentSceneMainMenu = "Current_Scene_MainMenu";
inline constexpr std::string_view CurrentSceneGunSelection = "Current_Scene_GunSelection";
// The parameter of the currency events: the new running total.
inline constexpr std::string_view CashParameter = "Cash";

// Missions whose start and completion are reported.
inline constexpr std::array<int, 18> Milestones = {1,  2,  3,  4,  5,  6,  7,  8,  9,
                                                   10, 15, 20, 25, 30, 35, 40, 45, 50};

bool IsMilestone(int levelNo);
// "Start_Level_" + n and "Level_" + n + "_Complete", n in plain decimal.
std::string StartLevel(int levelNo);
std::string LevelComplete(int levelNo);

void LogEvent(engine::World& world, std::string_view name);

// Mission start: "Start_Level_" + n for a milestone mission, else nothing.
void SetAnalytics(engine::World& world, int levelNo);
// Mission cleared: "Level_" + n + "_Complete" for a milestone mission, else nothing.
void SetAnalyticsLevelEnd(engine::World& world, int levelNo);

// Raise "EarnVirtualCurrency" / "SpendVirtualCurrency" by `cash` and log
// the earn / spend event with "Cash" = the new total, which is returned.
// A total that would pass the largest int stays at the largest int.
int EarnVirtualCurrency(engine::World& world, int cash);
int SpendVirtualCurrency(engine::World& world, int cash);

}  // namespace AnalyticsEvents

#pragma once

#include <string_view>

// The short briefing level selection shows for each mission, 1 to 50;
// empty for any other number.
std::string_view MissionBriefing(int levelNo);

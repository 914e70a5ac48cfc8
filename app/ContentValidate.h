#pragma once

#include <string>
#include <vector>

namespace longshot {

// What `longshot content validate` found.
struct ValidationReport {
    std::vector<std::string> problems;  // one line each, naming the file and the object
    int scenes = 0;                     // scene files of the build list that loaded
    int missions = 0;                   // missions whose set was looked at
    bool catalogue = false;             // the gun shop's catalogue was found and reckoned
};

// Loads every scene of the build list under `contentDir` and each of the 50
// missions in turn, and checks what the game would trip over in play:
// - each mission has one start pose and one set of points, covers and
//   groups; three to six firing points, each with its cover set and its
//   enemy group, and no enemies in a group that no point wakes;
// - the start pose, every firing point and every enemy on foot stand on
//   the navigation mesh, and every point can be walked to from the start;
// - every enemy sees its firing point (a clear line from its eyes, cover
//   set up) and is within the range of the gun the shop recommends;
// - no civilian or prison door in the last group (the mission could not end);
// - a player who wins the missions in order can pay for each recommendation;
// - each mission's own file loaded as its slot (one part under each
//   container), and the scene keeps every promise the file names.
// `navCacheDir` keeps navigation bakes between runs (empty: in memory).
// Only missions `firstMission` to `lastMission` are looked at (the scenes
// and the catalogue always are).
ValidationReport ValidateContent(const std::string& contentDir, const std::string& navCacheDir,
                                 int firstMission = 1, int lastMission = 50);

}  // namespace longshot

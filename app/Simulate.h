#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "app/MissionRun.h"
#include "app/Pilot.h"

namespace engine {
class DocumentCache;
}  // namespace engine

namespace longshot {

// What `longshot simulate` was asked to do.
struct SimulateOptions {
    int firstMission = 1;
    int lastMission = 50;
    int seeds = 1;  // each mission is played with seeds 1 to `seeds`
    PilotMode pilot = PilotMode::Auto;
    int jobs = 1;           // missions played at once, each on a thread in a world of its own
    std::string reportDir;  // empty: no CSV and plot
    std::string contentDir;
    std::string navCacheDir;   // empty: bakes stay in memory
    bool progressBar = false;  // a bar redrawn in place; else a line per finished run
    // Scene files parsed once and read by every run; RunSimulate makes one
    // when none is given. Null: each run reads its own.
    engine::DocumentCache* documents = nullptr;
};

// One mission played once, as the table shows it.
struct SimulatedMission {
    int mission = 0;
    uint32_t seed = 1;
    MissionResult::Outcome outcome = MissionResult::Outcome::Stopped;
    std::string reason;      // why it was lost or not finished
    double gameTime = 0.0;   // seconds of game time used
    double timeLimit = 0.0;  // the mission's clock, seconds
    int kills = 0;
    int shots = 0;            // the player's shots
    int hits = 0;             // of them, those that struck a body
    double healthLost = 0.0;  // every wound the player took, revives or not
    double health = 0.0;      // what the mission gives him to start with
    double healthLeft = 0.0;  // what he had at the end
    int slowMotionBullets = 0;
    double wallSeconds = 0.0;  // real time the run took

    double accuracy() const { return shots > 0 ? static_cast<double>(hits) / shots : 0.0; }
};

// Plays mission `mission` with seed `seed` in a fresh game of its own (a
// memory store holding the gun the shop recommends for it, with the levels
// it asks, and a story already seen), headless and as fast as it goes.
SimulatedMission SimulateMission(const SimulateOptions& options, int mission, uint32_t seed);

// Plays every mission and seed asked for, `jobs` at once, with a progress
// bar on a terminal (a line per run otherwise), then prints the table and,
// with a report folder, writes simulate.csv and simulate.svg there. Returns
// the exit status: 0 when every run was played to its end, 1 when the
// report cannot be written, 2 when the content was refused.
int RunSimulate(const SimulateOptions& options, std::ostream& out, std::ostream& err);

// The report's two files, from the rows of a finished simulation.
std::string SimulationCsv(const std::vector<SimulatedMission>& rows);
std::string SimulationSvg(const std::vector<SimulatedMission>& rows);

}  // namespace longshot

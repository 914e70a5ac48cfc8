// The campaign as a player meets it, run by hand (it takes minutes):
//
//   campaign_run [--novice-seeds K]
//
// 1. `longshot play --missions 50 --headless` from a fresh save: the pilot
//    goes through the menus and the gun shop between missions, buying what
//    the recommendations ask; the save must end with "UnlockedLevels" 50.
// 2. The novice on every mission that has content, seeds 1 to K: he must
//    win at least four in five on the first try (seed 1), and lose at least
//    one mission of each zone on some seed (the game must not be trivial).
// 3. A copy of the content with one part of mission 9's file given twice:
//    `content validate` tells it against 09.json alone, mission 9 is not
//    started, and auto wins missions 10 to 50 as from the shipped content.
// Prints what it found and exits 0 when all hold, 1 otherwise.

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "app/ContentValidate.h"
#include "app/Play.h"
#include "app/Simulate.h"
#include "engine/core/Log.h"
#include "engine/store/ProgressStore.h"
#include "game/core/ProgressKeys.h"

namespace {

namespace fs = std::filesystem;
using Outcome = longshot::MissionResult::Outcome;

bool WholeCampaign(const fs::path& dir) {
    longshot::PlayOptions o;
    o.savePath = (dir / "progress.db").string();
    o.contentDir = LONGSHOT_CONTENT_DIR;
    o.missions = 50;
    o.headless = true;
    std::cout << "== the whole campaign from a fresh save\n";
    const int status = longshot::RunPlay(o);
    engine::Log log;
    std::string error;
    bool missing = false;
    auto store = engine::ProgressStore::OpenFileToRead(o.savePath, log, error, missing);
    const int unlocked = store ? store->GetInt(ProgressKeys::UnlockedLevels, 0) : -1;
    std::cout << fmt::format("play exited {}; \"UnlockedLevels\" is {} (50 wanted)\n", status,
                             unlocked);
    return status == 0 && unlocked == 50;
}

bool Novice(int seeds, const fs::path& dir) {
    std::cout << fmt::format("== the novice, seeds 1 to {}\n", seeds);
    longshot::SimulateOptions o;
    o.pilot = longshot::PilotMode::Novice;
    o.contentDir = LONGSHOT_CONTENT_DIR;
    o.navCacheDir = (dir / "navcache").string();
    bool ok = true;
    for (auto [first, last, zone] : {std::tuple{1, 20, "forest"}, std::tuple{21, 50, "city"}}) {
        int missions = 0, firstTry = 0, lostSome = 0;
        for (int m = first; m <= last; ++m) {
            std::vector<longshot::SimulatedMission> runs;
            for (int s = 1; s <= seeds; ++s) runs.push_back(longshot::SimulateMission(o, m, s));
            // A mission that gives nothing to shoot is not written yet.
            bool written = false;
            for (const auto& r : runs) written = written || r.kills > 0 || r.shots > 0;
            if (!written) continue;
            ++missions;
            firstTry += runs[0].outcome == Outcome::Won;
            int lost = 0;
            for (const auto& r : runs) lost += r.outcome != Outcome::Won;
            lostSome += lost > 0;
            std::cout << fmt::format("mission {}: won {} of {}{}\n", m, seeds - lost, seeds,
                                     runs[0].outcome == Outcome::Won ? "" : " (lost the first)");
        }
        const bool rate = missions > 0 && firstTry * 5 >= missions * 4;
        std::cout << fmt::format(
            "{}: {} missions with content; {} won on the first try ({}); {} lost on some seed "
            "({})\n",
            zone, missions, firstTry, rate ? "enough" : "fewer than four in five", lostSome,
            lostSome > 0 ? "not trivial" : "never lost: too easy");
        ok = ok && rate && lostSome > 0;
    }
    return ok;
}

bool DuplicatedPartIn09(const fs::path& dir) {
    std::cout << "== mission 9's enemy groups given twice in its file\n";
    const fs::path content = dir / "content";
    fs::copy(LONGSHOT_CONTENT_DIR, content, fs::copy_options::recursive);
    const fs::path file = content / "scenes/missions/09.json";
    nlohmann::json doc;
    std::ifstream(file) >> doc;
    for (const nlohmann::json& o : nlohmann::json(doc["objects"]))
        if (o.value("parent", "") == "LevelManager") doc["objects"].push_back(o);
    std::ofstream(file) << doc.dump(1);

    const auto problems = longshot::ValidateContent(content.string(), "").problems;
    bool only09 = !problems.empty();
    for (const std::string& p : problems) {
        std::cout << "  " << p << '\n';
        only09 = only09 && p.rfind("missions/09.json: ", 0) == 0;
    }
    longshot::SimulateOptions o;
    o.contentDir = content.string();
    o.navCacheDir = (dir / "navcache").string();
    bool notStarted = longshot::SimulateMission(o, 9, 1).outcome == Outcome::NotStarted;
    int won = 0;
    for (int m = 10; m <= 50; ++m)
        won += longshot::SimulateMission(o, m, 1).outcome == Outcome::Won;
    std::cout << fmt::format(
        "validate: {} line{}, {}; mission 9 {}; missions 10 to 50: {} of 41 won by auto\n",
        problems.size(), problems.size() == 1 ? "" : "s",
        only09 ? "all against 09.json" : "NOT all against 09.json",
        notStarted ? "not started" : "STARTED", won);
    return only09 && notStarted && won == 41;
}

}  // namespace

int main(int argc, char** argv) {
    int seeds = 5;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::string(argv[i]) == "--novice-seeds") seeds = std::max(1, std::atoi(argv[i + 1]));
    const fs::path dir = fs::temp_directory_path() / fmt::format("campaign_run.{}", getpid());
    fs::create_directories(dir);
    const bool campaign = WholeCampaign(dir);
    const bool novice = Novice(seeds, dir);
    const bool slots = DuplicatedPartIn09(dir);
    std::error_code ec;
    fs::remove_all(dir, ec);
    std::cout << fmt::format("campaign: {}; novice: {}; one mission's broken file: {}\n",
                             campaign ? "held" : "FAILED", novice ? "held" : "FAILED",
                             slots ? "held" : "FAILED");
    return campaign && novice && slots ? 0 : 1;
}

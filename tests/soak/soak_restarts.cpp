// 500 mission restarts in one process, the way a player who keeps retrying
// plays: the mission scene is loaded again and played a while (every tenth
// run on to its end, paying its reward into a real progress file). In every
// run, `frames` frames in, the program samples the heap in use, the resident
// memory, the objects the world holds (pooled bullets included), the live
// handles and the running routines; it prints them every 50 restarts and
// says whether they stayed flat after the first ten.
//
//   soak_restarts [--restarts N] [--frames F]

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "app/GameSession.h"
#include "app/MissionRun.h"
#include "app/Services.h"
#include "engine/core/Log.h"
#include "engine/store/ProgressStore.h"
#include "game/core/GameConstantsLocal.h"

namespace {

struct Sample {
    long heapBytes = 0;
    long residentKb = 0;
    size_t objects = 0;  // in the world's object list
    size_t live = 0;     // handles the object table still resolves
    size_t routines = 0;
};

long ResidentKb() {
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

Sample Take(engine::World& world) {
    Sample s;
    s.heapBytes = static_cast<long>(mallinfo2().uordblks);
    s.residentKb = ResidentKb();
    s.objects = world.objectCount();
    s.live = world.objects().LiveCount();
    s.routines = world.scheduler().RunningCount();
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    int restarts = 500;
    long frames = 300;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--restarts")
            restarts = std::atoi(argv[i + 1]);
        else if (option == "--frames")
            frames = std::atol(argv[i + 1]);
    }

    if (restarts < 11) restarts = 11;
    char folder[] = "/tmp/longshot-soak-XXXXXX";
    if (!mkdtemp(folder)) return 1;
    struct Cleanup {
        std::string path;
        ~Cleanup() {
            std::error_code ec;
            std::filesystem::remove_all(path, ec);
        }
    } cleanup{folder};
    const std::string save = std::string(folder) + "/progress.db";
    engine::Log bootLog;
    std::string error;
    auto store = engine::ProgressStore::OpenFile(save, bootLog, error);
    if (!store) {
        std::cerr << error << '\n';
        return 1;
    }
    longshot::GameSession::Options options;
    options.contentDir = LONGSHOT_CONTENT_DIR;
    options.navCacheDir = std::string(folder) + "/navcache";
    longshot::GameSession session(options, std::move(store));
    engine::World& world = session.world();
    longshot::ConfigureServices(session, LONGSHOT_CONTENT_DIR, "ready",
                                longshot::AnalyticsPathBeside(save));

    // Sampled `frames` frames into every run, the fight under way; a run
    // played to its end is sampled there too, but compared only with its kind.
    std::vector<Sample> samples;
    int won = 0;
    for (int r = 0; r < restarts; ++r) {
        longshot::MissionRun::Options ro;
        ro.mission = 1;
        longshot::MissionRun run(world, ro);
        if (!run.Start(error)) {
            std::cerr << error << '\n';
            return 1;
        }
        for (long f = 0; f < frames && run.Step(); ++f) {
        }
        samples.push_back(Take(world));
        if (r % 10 == 9) won += run.RunToEnd().outcome == longshot::MissionResult::Outcome::Won;
    }

    std::cout << fmt::format(
        "restart   heap KiB   resident KiB   objects   live   routines   "
        "({} frames into the run)\n",
        frames);
    for (size_t i = 0; i < samples.size(); ++i) {
        if (i != 0 && i != 9 && (i + 1) % 50 != 0) continue;
        const Sample& s = samples[i];
        std::cout << fmt::format("{:7}   {:8}   {:12}   {:7}   {:4}   {:8}\n", i + 1,
                                 s.heapBytes / 1024, s.residentKb, s.objects, s.live, s.routines);
    }
    // After ten restarts every cache is warm: what grows from there leaks.
    const Sample& warm = samples[9];
    const Sample& last = samples.back();
    size_t maxObjects = 0, maxLive = 0, maxRoutines = 0;
    long maxHeap = 0;
    for (size_t i = 9; i < samples.size(); ++i) {
        maxObjects = std::max(maxObjects, samples[i].objects);
        maxLive = std::max(maxLive, samples[i].live);
        maxRoutines = std::max(maxRoutines, samples[i].routines);
        maxHeap = std::max(maxHeap, samples[i].heapBytes);
    }
    const long heapGrowth = last.heapBytes - warm.heapBytes;
    const long residentGrowth = last.residentKb - warm.residentKb;
    std::cout << fmt::format(
        "{} restarts, {} of the {} played to the end won. From restart 10 to {}: heap {:+} KiB "
        "(highest {} KiB), resident {:+} KiB; objects {} -> {} (highest {}), live {} -> {} "
        "(highest {}), routines {} -> {} (highest {}).\n",
        restarts, won, restarts / 10, restarts, heapGrowth / 1024, maxHeap / 1024, residentGrowth,
        warm.objects, last.objects, maxObjects, warm.live, last.live, maxLive, warm.routines,
        last.routines, maxRoutines);
    const bool flat = maxObjects <= warm.objects && maxLive <= warm.live &&
                      maxRoutines <= warm.routines && heapGrowth < 1024 * 1024;
    std::cout << (flat ? "Flat.\n" : "Growing.\n");
    return flat ? 0 : 1;
}

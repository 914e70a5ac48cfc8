#include "app/Play.h"

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <memory>

#include <fmt/format.h>

#include "app/ExitStatus.h"
#include "app/GameSession.h"
#include "app/MissionRun.h"
#include "app/SavePath.h"
#include "app/Services.h"
#include "app/WindowPlay.h"
#include "game/core/GameConstantsLocal.h"
#include "game/core/ProgressKeys.h"

namespace longshot {

namespace {

// Headless, with no mission asked for: the one the player would play next.
int NextMissionToPlay(engine::ProgressStore& store) {
    // Wide: a stored count at the int limit still means "all of them".
    const long long next =
        static_cast<long long>(store.GetInt(ProgressKeys::UnlockedLevels, 0)) + 1;
    return static_cast<int>(std::clamp<long long>(next, 1, GameConstantsLocal::maxLevels));
}

// "[1370 22.83s] ", so a traced run reads as a timeline.
std::string Stamp(const engine::World& world) {
    return fmt::format("[{} {:.2f}s] ", world.time.frameCount, world.time.time);
}

std::string Summary(const MissionResult& r, const std::string& savePath) {
    std::string outcome = ToString(r.outcome);
    if (!r.reason.empty()) outcome += " (" + r.reason + ")";
    // A revive after death refills the number but raises nobody.
    std::string health =
        r.playerAlive ? fmt::format("{:.0f} health left", r.playerHealth) : "the player dead";
    if (r.allyHealth) {
        health += r.allyAlive ? fmt::format(", the ally {:.0f} health left", *r.allyHealth)
                              : std::string(", the ally dead");
    }
    return fmt::format(
        "Mission {} {}: {:.1f} s of game time, {} kills, {}, {} frames; paid {} cash and {} {}; "
        "progress saved in {}.",
        r.mission, outcome, r.gameTime, r.kills, health, r.frames, r.cashPaid, r.diamondsPaid,
        r.diamondsPaid == 1 ? "diamond" : "diamonds", savePath);
}

// A scene of the build list on its own, without a mission: in the window
// until it is closed (or the screenshot frame), headless for --frames frames.
int ShowScene(GameSession& session, const PlayOptions& options, WindowPlay* windowPlay) {
    engine::World& world = session.world();
    const auto& list = world.buildList();
    int index = -1;
    for (size_t i = 0; i < list.size(); ++i)
        if (std::filesystem::path(list[i]).stem() == options.scene) index = static_cast<int>(i);
    if (index < 0 || !world.LoadSceneNow(index)) return 2;
    if (windowPlay) return windowPlay->Show(world, std::cout, std::cerr);
    const long frames = options.frames.value_or(1);
    world.Step(static_cast<int>(std::clamp(frames, 0L, 1L << 30)));
    std::cout << fmt::format("Scene {} ran for {} frames.", options.scene, frames) << '\n';
    return 0;
}

}  // namespace

int RunPlay(const PlayOptions& options) {
    const WindowChoice front = ChooseFrontEnd(options.headless, options.screenshot);
    // How the game is shown, for the start line: "Playing headless (--headless)".
    std::string how = front.line.substr(0, front.line.size() - 1);
    std::unique_ptr<WindowPlay> windowPlay;
    if (front.window) {
        WindowPlayOptions wo;
        wo.screenshot = options.screenshot;
        if (options.frames) wo.screenshotFrame = std::max(1L, *options.frames);
        wo.frameLimit = options.frames;
        wo.offscreen = front.offscreen;
        wo.seed = options.seed;
        windowPlay = std::make_unique<WindowPlay>(wo);
        std::string error;
        if (!windowPlay->Open(error)) {
            std::cerr << error << '\n';
            return exit_status::kNoWindow;
        }
        how += ": " + windowPlay->Description();
    }
    std::string savePath = options.savePath.empty() ? DefaultSavePath() : options.savePath;
    engine::Log bootLog;
    bootLog.AddSink([](engine::LogLevel, std::string_view line) { std::cerr << line << '\n'; });
    std::string error;
    auto store = engine::ProgressStore::OpenFile(savePath, bootLog, error);
    if (!store) {
        std::cerr << error << '\n';
        return exit_status::kSaveUnusable;
    }

    GameSession::Options so;
    so.contentDir = options.contentDir;
    so.seed = options.seed;
    so.editor = options.editor;
    so.navCacheDir = (std::filesystem::path(savePath).parent_path() / "navcache").string();
    GameSession session(so, std::move(store));
    engine::World& world = session.world();
    // Errors always, on stderr; the game's own lines with --log; under
    // --trace every line carries the frame and the game time.
    const bool stamped = options.trace;
    world.log.AddSink([&world, stamped, log = options.log](engine::LogLevel level,
                                                           std::string_view line) {
        const bool error = level == engine::LogLevel::Error;
        if (!error && !log) return;
        (error ? std::cerr : std::cout) << (stamped ? Stamp(world) : std::string()) << line << '\n';
    });
    if (options.trace)
        world.trace = [&world](std::string_view line) {
            std::cout << Stamp(world) << line << '\n';
        };
    ConfigureServices(session, options.contentDir, options.ads, AnalyticsPathBeside(savePath));

    if (!options.scene.empty()) {
        std::cout << how << ", scene " << options.scene << ".\n";
        return ShowScene(session, options, windowPlay.get());
    }

    // In a window shown to a person, the person plays unless a pilot is asked for.
    const std::string pilotName =
        windowPlay && !front.offscreen && !options.pilotGiven ? "off" : options.pilot;
    const PilotMode pilot = pilotName == "idle"  ? PilotMode::Idle
                            : pilotName == "off" ? PilotMode::Off
                                                 : PilotMode::Auto;
    const int mission = options.mission ? *options.mission : NextMissionToPlay(session.store());
    // One line as the mission starts: how it is shown, which, who plays.
    std::cout << fmt::format("{}, mission {}{} {}.", how, mission,
                             options.mission ? "" : " (the next one to unlock)",
                             pilot == PilotMode::Off ? "with you at the controls"
                                                     : "with the " + pilotName + " pilot")
              << '\n';
    if (windowPlay && !windowPlay->Note().empty()) std::cout << windowPlay->Note() << '\n';
    if (mission < 1 || mission > GameConstantsLocal::maxLevels) {
        std::cout << fmt::format(
                         "Mission {} is not one of the game's missions (1 to {}): the scene has no "
                         "set for it, so its clock starts at 0 and it is lost at once.",
                         mission, GameConstantsLocal::maxLevels)
                  << '\n';
    }

    MissionRun::Options ro;
    ro.mission = mission;
    ro.pilot = pilot;
    ro.maxFrames = options.frames;
    MissionRun run(world, ro);
    if (!run.Start(error)) {
        // The refusal was logged as an error already; the status says so too.
        return exit_status::kContentRefused;
    }
    for (const std::string& notice : run.notices()) std::cout << notice << '\n';
    if (windowPlay) {
        const int status = windowPlay->Play(world, run, std::cout, std::cerr);
        if (status != exit_status::kDone) return status;
    } else {
        run.RunToEnd();
    }
    std::cout << Summary(run.result(), savePath) << '\n';
    return exit_status::kDone;
}

}  // namespace longshot

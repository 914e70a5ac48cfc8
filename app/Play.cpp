#include "app/Play.h"

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <memory>

#include <fmt/format.h>

#include "app/ContentFiles.h"
#include "app/ContentObjects.h"
#include "app/ExitStatus.h"
#include "app/GameRun.h"
#include "app/GameSession.h"
#include "app/MissionRun.h"
#include "app/SavePath.h"
#include "app/Script.h"
#include "app/Services.h"
#include "app/WindowPlay.h"
#include "engine/audio/AudioListener.h"
#include "engine/store/StoreRoom.h"
#include "game/core/GameConstantsLocal.h"
#include "game/core/ProgressKeys.h"
#include "kits/services/AdNetworks.h"

namespace longshot {

namespace {

// "[1370 22.83s] ", so a traced run reads as a timeline.
std::string Stamp(const engine::World& world) {
    return fmt::format("[{} {:.2f}s] ", world.time().frameCount, world.time().time);
}

// A store message inside a sentence: "committing the progress file failed: ...".
std::string Lowered(std::string text) {
    if (!text.empty() && text[0] >= 'A' && text[0] <= 'Z')
        text[0] = static_cast<char>(text[0] - 'A' + 'a');
    return text;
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
        "{}.",
        r.mission, outcome, r.gameTime, r.kills, health, r.frames, r.cashPaid, r.diamondsPaid,
        r.diamondsPaid == 1 ? "diamond" : "diamonds",
        r.saved ? "progress saved in " + savePath
                : fmt::format("progress NOT saved in {} ({}): {} not saved, kept in memory only",
                              savePath, Lowered(r.saveError), r.unsaved));
}

// "progress saved in X" when the file holds everything, else what is lost.
std::string SavedText(engine::ProgressStore& store, const std::string& savePath) {
    // A checkpoint that failed loses nothing: the journal still holds it all.
    store.Checkpoint();
    if (!store.HasPendingChanges()) return "progress saved in " + savePath;
    return fmt::format("progress NOT saved in {} ({}): {} could not be saved", savePath,
                       Lowered(store.saveError()), store.Unsaved());
}

// A scene of the build list on its own, without a mission: in the window
// until it is closed (or the screenshot frame), headless for --frames frames.
int ShowScene(GameSession& session, const PlayOptions& options, WindowPlay* windowPlay) {
    engine::World& world = session.world();
    const auto& list = world.scenes().buildList();
    int index = -1;
    for (size_t i = 0; i < list.size(); ++i)
        if (std::filesystem::path(list[i]).stem() == options.scene) index = static_cast<int>(i);
    if (index < 0 || !world.scenes().LoadSceneNow(index)) return 2;
    if (windowPlay) return windowPlay->Show(world, std::cout, std::cerr);
    const long frames = options.frames.value_or(1);
    world.Step(static_cast<int>(std::clamp(frames, 0L, 1L << 30)));
    std::cout << fmt::format("Scene {} ran for {} frames.", options.scene, frames) << '\n';
    return 0;
}

// The run's last line when it ended other than with its missions played,
// or after more than one: where it stopped and why.
std::string EndLine(const GameRun& run, engine::World& world, const std::string& saved) {
    const std::string scene = world.scenes().activeScene().name;
    switch (run.end()) {
        case GameRun::End::Played: {
            if (run.missions().size() < 2) return "";
            int won = 0, lost = 0;
            for (const MissionResult& r : run.missions()) {
                won += r.outcome == MissionResult::Outcome::Won;
                lost += r.outcome == MissionResult::Outcome::Lost;
            }
            return fmt::format("{} missions played: {} won, {} lost, {} not finished; {}.",
                               run.missions().size(), won, lost,
                               static_cast<int>(run.missions().size()) - won - lost, saved);
        }
        case GameRun::End::FrameLimit:
            // A mission stopped by the limit has said so in its summary.
            if (run.endedMidMission()) return "";
            return fmt::format("Stopped after {} frames in the {} scene; {}.", run.frames(), scene,
                               saved);
        case GameRun::End::Stuck:
            return fmt::format(
                "The pilot found nothing to tap in the {} scene for {} s; stopped after {} frames; "
                "{}.",
                scene, GameRun::kStuckFrames / 60, run.frames(), saved);
        case GameRun::End::Quit:
            return fmt::format("The game was quit in the {} scene after {} frames; {}.", scene,
                               run.frames(), saved);
        case GameRun::End::ScriptDone:
            return fmt::format("The script ended after {} frames in the {} scene; {}.",
                               run.frames(), scene, saved);
        case GameRun::End::ContentRefused:
            return "";
        case GameRun::End::AllWon:
            return fmt::format(
                "All {} missions are won: the run stops after mission {}, {} of the missions asked "
                "for played; {}.",
                GameConstantsLocal().maxLevels, GameConstantsLocal().maxLevels,
                run.missions().size(), saved);
    }
    return "";
}

}  // namespace

int RunPlay(const PlayOptions& options) {
    // A script is read before anything opens: a bad line is all there is to say.
    std::optional<Script> script;
    if (!options.script.empty()) {
        script.emplace();
        std::string why;
        if (!Script::Load(options.script, *script, why)) {
            std::cerr << why << '\n';
            return exit_status::kBadValue;
        }
    }
    // So is the content: a file play would refuse (or trip over) is told
    // before the save is opened, let alone written.
    if (const std::vector<std::string> problems = CheckContentFiles(options.contentDir);
        !problems.empty()) {
        for (const std::string& line : problems) std::cerr << line << '\n';
        std::cerr << "The content was refused; `longshot content validate` tells the same.\n";
        return exit_status::kContentRefused;
    }
    if (script) {
        // The script's paths are checked against the scenes, in a game of
        // its own that has no save.
        GameSession::Options co;
        co.contentDir = options.contentDir;
        engine::Log checkLog;
        GameSession check(co, std::make_unique<engine::ProgressStore>(
                                  std::make_unique<engine::MemoryStoreBackend>(), checkLog));
        ContentObjects objects;
        std::string why;
        if (!objects.Read(check.world(), why)) {
            std::cerr << why << '\n';
            return exit_status::kContentRefused;
        }
        const bool known = script->Check(
            [&](const std::string& path, Script::Step::Kind kind) {
                const ContentObjects::Object* o = objects.Find(path);
                if (!o) return Script::Target::Nothing;
                const bool control = kind == Script::Step::Kind::Click ? o->button : o->slider;
                return control ? Script::Target::Control : Script::Target::NoControl;
            },
            why);
        if (!known) {
            std::cerr << why << '\n';
            return exit_status::kBadValue;
        }
    }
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
        wo.contentDir = options.contentDir;
        wo.inspector = options.inspector;
        wo.inspect = options.inspect;
        wo.quality = options.quality;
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
    AdoptOldAnalytics(savePath);
    ConfigureServices(session, options.contentDir, options.ads, AnalyticsPathBeside(savePath));
    // In a window the simulated ads cover the screen as a player meets them:
    // a person closes them; a pilot or a script sits through them as a
    // viewer who never taps (or skips where the ads mode says so).
    if (windowPlay) {
        const bool person =
            !script && (options.pilotGiven ? options.pilot == "off" : !front.offscreen);
        kit::AdNetworks::Of(world).ShowOnScreen(person ? kit::AdViewer::Person
                                                       : kit::AdViewer::Simulated);
    }
    // The volume the player set holds from the first frame heard, also when
    // play starts past the main menu that reads it.
    if (windowPlay)
        engine::audio::SetMasterVolume(world, session.store().GetFloat(ProgressKeys::Volume, 1.0f));

    if (!options.scene.empty()) {
        std::cout << how << ", scene " << options.scene << ".\n";
        return ShowScene(session, options, windowPlay.get());
    }

    // In a window shown to a person, the person plays unless a pilot is asked for.
    const std::string pilotName =
        windowPlay && !front.offscreen && !options.pilotGiven ? "off" : options.pilot;
    const PilotMode pilot = pilotName == "idle"     ? PilotMode::Idle
                            : pilotName == "novice" ? PilotMode::Novice
                            : pilotName == "off"    ? PilotMode::Off
                                                    : PilotMode::Auto;
    const int missions = options.missions.value_or(1);
    // One line as the game starts: how it is shown, where it starts, who plays.
    const std::string who = script                    ? "the script " + options.script
                            : pilot == PilotMode::Off ? std::string("you at the controls")
                                                      : "the " + pilotName + " pilot";
    if (options.mission) {
        std::cout << fmt::format("{}, mission {} with {}.", how, *options.mission, who) << '\n';
    } else {
        std::cout << fmt::format("{}, from the splash: {} {} with {}.", how, missions,
                                 missions == 1 ? "mission" : "missions", who)
                  << '\n';
    }
    if (windowPlay && !windowPlay->Note().empty()) std::cout << windowPlay->Note() << '\n';
    if (!options.mission && !script &&
        session.store().GetInt(ProgressKeys::UnlockedLevels) >= GameConstantsLocal().maxLevels)
        std::cout << fmt::format(
                         "All {} missions are won in this save: the furthest, mission {}, is "
                         "played again{}.",
                         GameConstantsLocal().maxLevels, GameConstantsLocal().maxLevels,
                         missions > 1 ? ", and the run stops after it" : "")
                  << '\n';
    // Told before play, not found out at the mission's end.
    if (const std::uint64_t room = engine::RoomToSave(savePath); room < engine::kRoomToSaveAMission)
        std::cerr << fmt::format(
                         "Only {} KB is free for the progress file {}, and saving a mission takes "
                         "up to {} KB: what this run wins may not be saved. Free some room, or "
                         "pass another --save path.",
                         room / 1024, savePath, engine::kRoomToSaveAMission / 1024)
                  << '\n';

    GameRun::Options ro;
    ro.missions = missions;
    ro.mission = options.mission;
    ro.pilot = pilot;
    ro.seed = options.seed;
    ro.maxFrames = options.frames;
    ro.script = script ? &*script : nullptr;
    GameRun run(world, ro);
    run.onNotice = [](std::string_view notice) { std::cout << notice << '\n'; };
    run.onMissionEnd = [&savePath](const MissionResult& r) {
        std::cout << Summary(r, savePath) << '\n';
    };
    if (!run.Start(error)) {
        // The refusal was logged as an error already; the status says so too.
        return exit_status::kContentRefused;
    }
    if (windowPlay) {
        const int status = windowPlay->PlayGame(world, run, std::cout, std::cerr);
        run.Stop();
        if (status != exit_status::kDone) return status;
    } else {
        run.RunToEnd();
    }
    if (run.end() == GameRun::End::ContentRefused) return exit_status::kContentRefused;
    const std::string saved = SavedText(session.store(), savePath);
    const bool allSaved = !session.store().HasPendingChanges();
    if (const std::string line = EndLine(run, world, saved); !line.empty())
        std::cout << line << '\n';
    // A run whose progress did not all reach the file did not do what it
    // was asked: the last summary has said what is lost, and the next start
    // says it again.
    if (!allSaved) {
        if (EndLine(run, world, saved).empty() &&
            (run.missions().empty() || run.missions().back().saved))
            std::cerr << "The game ended with " << saved << ".\n";
        return exit_status::kSaveUnusable;
    }
    return exit_status::kDone;
}

}  // namespace longshot

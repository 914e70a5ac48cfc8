#include "app/Cli.h"

#include <CLI/CLI.hpp>

#include <cstdint>
#include <iostream>
#include <string>

#include "app/ContentDir.h"
#include "app/Play.h"
#include "app/SaveCommands.h"
#include "app/SavePath.h"

namespace longshot {

int RunCli(int argc, char** argv) {
    CLI::App app{"Longshot: a sniper and commando shooter.", "longshot"};
    // Global options may also follow a command: `longshot save show --save x.db`.
    app.fallthrough();
    app.require_subcommand(1);
    app.set_version_flag("--version", "longshot " LONGSHOT_VERSION);

    std::string savePath;
    app.add_option("--save", savePath,
                   "Progress file (default $XDG_DATA_HOME/longshot/progress.db, else "
                   "~/.local/share/longshot/progress.db); missing folders are created");

    PlayOptions play;
    play.contentDir = DefaultContentDir();
    int mission = 0;
    long frames = 0;
    CLI::App* playCommand = app.add_subcommand("play",
                                               "Play the game headless, with the autoplay "
                                               "pilot, and print what happens.");
    CLI::Option* missionOption =
        playCommand->add_option("--mission", mission, "Start this mission (1-50)");
    CLI::Option* framesOption =
        playCommand->add_option("--frames", frames, "Stop after this many frames");
    playCommand->add_option("--pilot", play.pilot, "Who plays headless")
        ->capture_default_str()
        ->check(CLI::IsMember({"auto", "idle"}));
    playCommand->add_option("--ads", play.ads, "How the simulated ad networks behave")
        ->capture_default_str()
        ->check(CLI::IsMember({"ready", "none", "skip", "late"}));
    playCommand->add_option("--seed", play.seed, "Seed of the random numbers")
        ->capture_default_str();
    playCommand->add_option("--content", play.contentDir, "Content folder")->capture_default_str();
    playCommand->add_flag("--trace", play.trace,
                          "Also print UI changes, scene loads, time scale, "
                          "ad and analytics events");
    playCommand->add_flag("--headless", play.headless, "Run without a window");
    playCommand
        ->add_option("--scene", play.scene,
                     "Show this scene instead of a mission (splash, main_menu, "
                     "mode_selection, level_selection, gun_shop)")
        ->check(CLI::IsMember(
            {"splash", "main_menu", "mode_selection", "level_selection", "gun_shop"}));
    playCommand->add_option("--screenshot", play.screenshot,
                            "Draw offscreen (no display needed) and write the frame after "
                            "--frames frames (default 60) to this PNG file");
    playCommand->add_flag("--editor", play.editor, "Report the Editor platform");

    SaveCommands save(app);

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e);
    }

    if (savePath.empty()) savePath = DefaultSavePath();
    if (savePath.empty()) {
        std::cerr << "No place for the progress file: set HOME or XDG_DATA_HOME, or pass --save "
                     "PATH.\n";
        return 1;
    }

    if (playCommand->parsed()) {
        play.savePath = savePath;
        if (missionOption->count() > 0) play.mission = mission;
        if (framesOption->count() > 0) play.frames = frames;
        return RunPlay(play);
    }
    if (save.Chosen()) return save.Run(savePath, std::cin, std::cout, std::cerr);
    return 1;
}

}  // namespace longshot

/*
 * Registers the play subcommand on a CLI11 app and turns what was typed after it into a
 * PlayOptions for RunPlay. The constructor binds each option to a member, which CLI11 fills while
 * the parent app parses. Only after that do Chosen and Options have anything to report. The
 * options get no CLI11 validators here: Options does the checking itself, so a bad value is
 * answered with a sentence that says what the option wants.
 */
#include "app/PlayCommand.h"

#include <sys/stat.h>
#include <unistd.h>
#include <CLI/CLI.hpp>

#include <cstdint>
#include <limits>

#include <fmt/format.h>

#include "app/ContentDir.h"
#include "app/WholeNumber.h"
#include "engine/store/StoreText.h"
#include "game/core/GameConstantsLocal.h"

namespace longshot {

// CLI11 keeps references to the bound members and writes through them during the parse, so this
// object has to stay alive and in the same place from here until parsing is over.
PlayCommand::PlayCommand(CLI::App& parent) {
    // Set before the options are added: capture_default_str copies the member's value into the
    // help text at the moment it is called, so a folder assigned later would not show there.
    contentDir_ = DefaultContentDir();
    play_ = parent.add_subcommand(
        "play",
        "Play the game from the splash (or one mission, with --mission) in a window when there "
        "is a display (you at the controls), else headless with the autoplay pilot, and print "
        "one line as it starts and one with each mission's outcome. The default command.");
    play_
        ->add_option("--mission", mission_,
                     fmt::format("Go straight into this mission (1 to {}); without it, the game "
                                 "starts at the splash. Not with --missions",
                                 GameConstantsLocal().maxLevels))
        ->type_name("N");
    play_
        ->add_option("--missions", missions_,
                     "Without --mission: play this many missions from the splash, through the "
                     "menus and the gun shop each time (default 1)")
        ->type_name("N");
    play_
        ->add_option("--script", script_,
                     "Play the input in this file, one line each (click PATH, slider PATH V, "
                     "wait S, frames N, press|release|tap ACTION, look DYAW DPITCH, pilot "
                     "auto|idle|off, # comment); the pilot plays only after a pilot line")
        ->type_name("FILE");
    play_->add_option("--frames", frames_, "Stop after this many frames of 1/60 s (0 or more)")
        ->type_name("N");
    play_
        ->add_option("--pilot", pilot_,
                     "Who plays: auto (an expert: aims, shoots and takes the revives), novice "
                     "(an ordinary person: shoots what the screen shows, with a reaction time "
                     "and an unsteady aim), idle (only dismisses the briefing and takes the "
                     "second chance) or off (you, in the window; the window's default)")
        ->type_name("MODE")
        ->capture_default_str();
    play_
        ->add_option("--ads", ads_,
                     "How the simulated ad networks answer: ready (every ad loads and plays to "
                     "the end), none (nothing ever loads, so no revive video), skip (the "
                     "primary network has no fill; the secondary's videos are skipped, which "
                     "loses a revive), late (the primary network has no fill; a secondary "
                     "video is ready only 1.5 s after it is first asked for)")
        ->type_name("MODE")
        ->capture_default_str();
    play_->add_option("--seed", seed_, "Seed of the random numbers (0 to 4294967295)")
        ->type_name("S")
        ->capture_default_str();
    play_->add_option("--content", contentDir_, "Content folder")
        ->type_name("DIR")
        ->capture_default_str();
    play_->add_flag("--log", log_, "Also print the game's own log lines");
    play_->add_flag("--trace", trace_,
                    "Also print the game's log and every UI change, scene load, time-scale "
                    "change, ad and analytics event, each line led by [frame game-time]");
    play_->add_flag("--headless", headless_, "Run without a window");
    play_
        ->add_option("--scene", scene_,
                     "Show this scene instead of a mission (splash, main_menu, mode_selection, "
                     "level_selection, gun_shop)")
        ->type_name("NAME");
    play_
        ->add_option("--screenshot", screenshot_,
                     "Draw offscreen (no display needed) and write the frame after --frames "
                     "frames (default 60) to this PNG file")
        ->type_name("FILE");
    play_
        ->add_option("--quality", quality_,
                     "The renderer's preset: low, medium or high (default: low on a software "
                     "renderer, else high)")
        ->type_name("LEVEL");
    play_->add_flag("--editor", editor_, "Report the Editor platform");
    play_->add_flag("--inspector", inspector_,
                    "In the window, open the inspector from the first frame (F1 opens and "
                    "closes it)");
    play_
        ->add_option("--inspect", inspect_,
                     "With --inspector: the object at this path (such as Player) is selected "
                     "once it is there")
        ->type_name("PATH");
}

// False until the parent app has parsed a command line that names this subcommand.
bool PlayCommand::Chosen() const {
    return play_->parsed();
}

// Stops at the first problem, so one call reports one error even when several values are bad. On
// success error is left as it was; on failure the partly filled options are dropped.
std::optional<PlayOptions> PlayCommand::Options(std::string& error) const {
    PlayOptions o;
    // count() tells an option that was typed from one left at its default. The clash is looked for
    // before either value is read, so "--mission x --missions 3" is told about the pair, not about
    // the x.
    if (play_->count("--mission") > 0 && play_->count("--missions") > 0) {
        error =
            "--mission and --missions do not go together: --mission N plays mission N straight "
            "away, --missions N plays N missions from the splash.";
        return std::nullopt;
    }
    if (play_->count("--mission") > 0) {
        auto mission = WholeIn(mission_, 1, GameConstantsLocal().maxLevels);
        if (!mission) {
            error = fmt::format("--mission wants a mission number from 1 to {}, not {}.",
                                GameConstantsLocal().maxLevels, engine::QuotedText(mission_));
            return std::nullopt;
        }
        o.mission = static_cast<int>(*mission);
    }
    if (play_->count("--missions") > 0) {
        // The upper bound is what an int holds, so the cast below cannot cut the number. Without
        // the option the field stays unset and RunPlay plays one mission.
        auto missions = WholeIn(missions_, 1, std::numeric_limits<int>::max());
        if (!missions) {
            error = fmt::format("--missions wants a number of missions, 1 or more, not {}.",
                                engine::QuotedText(missions_));
            return std::nullopt;
        }
        o.missions = static_cast<int>(*missions);
    }
    if (play_->count("--script") > 0) {
        // RunPlay takes an empty script path to mean no script, so an empty one must not get
        // through.
        if (script_.empty()) {
            error = "--script wants the path of a script file, not an empty text.";
            return std::nullopt;
        }
        struct stat info {};
        // The order matters: st_mode is filled in only when stat succeeds. stat follows symbolic
        // links, so a link to a regular file passes, while folders, pipes and devices do not.
        if (stat(script_.c_str(), &info) != 0 || !S_ISREG(info.st_mode) ||
            access(script_.c_str(), R_OK) != 0) {
            // Asked again only to word the message: a missing or unreadable file falls under "is
            // not one", a folder is named as such.
            const bool folder = stat(script_.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
            error = fmt::format("--script wants a script file that can be read; {} {}.",
                                engine::QuotedText(script_), folder ? "is a folder" : "is not one");
            return std::nullopt;
        }
        o.script = script_;
    }
    if (play_->count("--frames") > 0) {
        // 0 is a valid limit and differs from leaving the option out, which leaves the field unset
        // and the run without a frame limit.
        auto frames = WholeIn(frames_, 0, std::numeric_limits<long>::max());
        if (!frames) {
            error = fmt::format("--frames wants a number of frames, 0 or more, not {}.",
                                engine::QuotedText(frames_));
            return std::nullopt;
        }
        o.frames = static_cast<long>(*frames);
    }
    // Checked even when the option was not typed, since the default goes through the same
    // conversion. The bound keeps the cast from wrapping: 4294967296 would otherwise become seed
    // 0.
    auto seed = WholeIn(seed_, 0, std::numeric_limits<uint32_t>::max());
    if (!seed) {
        error = fmt::format("--seed wants a whole number from 0 to 4294967295, not {}.",
                            engine::QuotedText(seed_));
        return std::nullopt;
    }
    o.seed = static_cast<uint32_t>(*seed);
    // RunPlay treats a pilot name it does not know as auto, so a slip such as "idel" has to be
    // stopped here or the expert would play.
    if (pilot_ != "auto" && pilot_ != "novice" && pilot_ != "idle" && pilot_ != "off") {
        error = fmt::format("--pilot wants auto, novice, idle or off, not {}.",
                            engine::QuotedText(pilot_));
        return std::nullopt;
    }
    o.pilot = pilot_;
    // Kept apart from the name because a window shown to a person defaults to off: there, typing
    // "--pilot auto" and leaving the option out give different players.
    o.pilotGiven = play_->count("--pilot") > 0;
    if (ads_ != "ready" && ads_ != "none" && ads_ != "skip" && ads_ != "late") {
        error =
            fmt::format("--ads wants ready, none, skip or late, not {}.", engine::QuotedText(ads_));
        return std::nullopt;
    }
    o.ads = ads_;
    if (contentDir_.empty()) {
        error = "--content wants the content folder, not an empty text.";
        return std::nullopt;
    }
    o.contentDir = contentDir_;
    // The names are matched in ShowScene against the file stems of the build list. An empty name
    // that was typed is refused too, because RunPlay would take it for no scene and start a
    // mission.
    if (play_->count("--scene") > 0 && scene_ != "splash" && scene_ != "main_menu" &&
        scene_ != "mode_selection" && scene_ != "level_selection" && scene_ != "gun_shop") {
        error = fmt::format(
            "--scene wants splash, main_menu, mode_selection, level_selection or gun_shop, not "
            "{}.",
            engine::QuotedText(scene_));
        return std::nullopt;
    }
    o.scene = scene_;
    if (play_->count("--screenshot") > 0 && screenshot_.empty()) {
        error = "--screenshot wants the path of a PNG file, not an empty text.";
        return std::nullopt;
    }
    // Tracing switches the log on as well, because RunPlay's log sink drops every line but errors
    // unless log is set.
    o.log = log_ || trace_;
    o.trace = trace_;
    o.headless = headless_;
    o.screenshot = screenshot_;
    // Left empty when not typed, which leaves the choice to the driver; an empty text that was
    // typed is refused.
    if (play_->count("--quality") > 0) {
        if (quality_ != "low" && quality_ != "medium" && quality_ != "high") {
            error = fmt::format("--quality wants low, medium or high, not \"{}\".", quality_);
            return std::nullopt;
        }
        o.quality = quality_;
    }
    o.editor = editor_;
    // A path to inspect opens the inspector by itself: "--inspect Player" alone gives inspector
    // true and inspect "Player".
    o.inspector = inspector_ || !inspect_.empty();
    o.inspect = inspect_;
    return o;
}

}  // namespace longshot

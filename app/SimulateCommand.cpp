/*
 * Adds the simulate subcommand to a CLI11 parser and turns its option texts into the
 * SimulateOptions that RunSimulate plays. The constructor binds the options to string members, so
 * the object has to stay in place until the command line is parsed; Chosen and Run are for use
 * after that. Run checks the values in turn and stops at the first bad one with a line on err,
 * before any mission is played.
 */
#include "app/SimulateCommand.h"

#include <unistd.h>
#include <CLI/CLI.hpp>

#include <filesystem>
#include <optional>
#include <ostream>
#include <thread>

#include <fmt/format.h>

#include "app/ContentDir.h"
#include "app/ExitStatus.h"
#include "app/Simulate.h"
#include "app/WholeNumber.h"
#include "engine/store/StoreText.h"
#include "game/core/MissionTable.h"

namespace longshot {

SimulateCommand::SimulateCommand(CLI::App& parent) {
    // Set before the options are added, because capture_default_str copies the current value into
    // the help text.
    contentDir_ = DefaultContentDir();
    simulate_ = parent.add_subcommand(
        "simulate",
        "Play missions headless as fast as the machine allows, each in a fresh game with the "
        "gun the shop recommends for it, and print a table: outcome, game time used against "
        "the mission's clock, kills, shots, accuracy, health lost, slow-motion bullets, wall "
        "time");
    simulate_->add_option("--missions", missions_, "The missions, one (7) or a range (1-50)")
        ->type_name("A-B")
        ->capture_default_str();
    simulate_->add_option("--seeds", seeds_, "Play each mission with seeds 1 to K")
        ->type_name("K")
        ->capture_default_str();
    simulate_
        ->add_option("--pilot", pilot_,
                     "Who plays: auto (an expert), novice (an ordinary person) or idle (nobody)")
        ->type_name("MODE")
        ->capture_default_str();
    simulate_
        ->add_option(
            "--jobs", jobs_,
            "Missions played at once, each on a thread in a world of its own (0: one per core)")
        ->type_name("N")
        ->capture_default_str();
    // No default is captured here: an empty report_ means no report.
    simulate_
        ->add_option("--report", report_,
                     "Also write simulate.csv and simulate.svg (time used against the "
                     "clock, health lost, per mission) in this folder")
        ->type_name("DIR");
    simulate_->add_option("--content", contentDir_, "Content folder")
        ->type_name("DIR")
        ->capture_default_str();
}

bool SimulateCommand::Chosen() const {
    return simulate_->parsed();
}

int SimulateCommand::Run(const std::string& savePath, std::ostream& out, std::ostream& err) const {
    const auto bad = [&err](const std::string& line) {
        err << line << '\n';
        return exit_status::kBadValue;
    };
    SimulateOptions o;
    const int first = MissionTable::kFirstMission, last = MissionTable::kLastMission;
    // Splits at the first dash: "3-9" gives 3 and 9, while "7" has none, so substr takes the whole
    // text and b copies a. "-5" leaves an empty first half, which WholeIn refuses, and "9-3" fails
    // the order test.
    const size_t dash = missions_.find('-');
    const std::optional<long long> a =
        WholeIn(std::string_view(missions_).substr(0, dash), first, last);
    const std::optional<long long> b =
        dash == std::string::npos
            ? a
            : WholeIn(std::string_view(missions_).substr(dash + 1), first, last);
    if (!a || !b || *b < *a)
        return bad(
            fmt::format("--missions wants a mission or a range of them within {} to {} "
                        "(7, 1-50), not {}.",
                        first, last, engine::QuotedText(missions_)));
    o.firstMission = static_cast<int>(*a);
    o.lastMission = static_cast<int>(*b);
    const std::optional<long long> seeds = WholeIn(seeds_, 1, 1000);
    if (!seeds)
        return bad(fmt::format("--seeds wants 1 to 1000, not {}.", engine::QuotedText(seeds_)));
    o.seeds = static_cast<int>(*seeds);
    if (pilot_ == "auto")
        o.pilot = PilotMode::Auto;
    else if (pilot_ == "novice")
        o.pilot = PilotMode::Novice;
    else if (pilot_ == "idle")
        o.pilot = PilotMode::Idle;
    else
        return bad(
            fmt::format("--pilot wants auto, novice or idle, not {}.", engine::QuotedText(pilot_)));
    const std::optional<long long> jobs = WholeIn(jobs_, 0, 256);
    if (!jobs) return bad(fmt::format("--jobs wants 0 to 256, not {}.", engine::QuotedText(jobs_)));
    // 0 asks for one job per core; hardware_concurrency may return 0 when it cannot tell, hence
    // the floor of 1.
    o.jobs = *jobs > 0 ? static_cast<int>(*jobs)
                       : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    // The count tells an option left out from one given as an empty text, which would otherwise
    // pass silently as no report.
    if (simulate_->count("--report") > 0 && report_.empty())
        return bad("--report wants the path of a folder, not an empty text.");
    o.reportDir = report_;
    if (contentDir_.empty())
        return bad("--content wants the path of a content folder, not an empty text.");
    o.contentDir = contentDir_;
    // A savePath of saves/progress.json gives saves/navcache; a bare file name gives navcache in
    // the working directory.
    o.navCacheDir = (std::filesystem::path(savePath).parent_path() / "navcache").string();
    // isatty answers for standard output alone, so it counts only when out is std::cout itself.
    o.progressBar = &out == &std::cout && isatty(STDOUT_FILENO);
    return RunSimulate(o, out, err);
}

}  // namespace longshot

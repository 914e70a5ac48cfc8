#include "app/Cli.h"

#include <CLI/CLI.hpp>

#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "app/ContentCommand.h"
#include "app/ExitStatus.h"
#include "app/Play.h"
#include "app/PlayCommand.h"
#include "app/SaveCommands.h"
#include "app/SavePath.h"
#include "app/SimulateCommand.h"
#include "engine/store/StoreText.h"

namespace longshot {

namespace {

std::vector<CLI::App*> CommandsOf(CLI::App& app) {
    return app.get_subcommands([](CLI::App*) { return true; });
}

// The innermost command the line named: `save get` for `longshot save get K`.
CLI::App& Innermost(CLI::App& app) {
    for (CLI::App* sub : CommandsOf(app))
        if (sub->parsed()) return Innermost(*sub);
    return app;
}

// "longshot save get", as the user typed it.
std::string PathOf(const CLI::App& app) {
    const CLI::App* parent = app.get_parent();
    return parent ? PathOf(*parent) + " " + app.get_name() : app.get_name();
}

bool HasCommands(CLI::App& app) {
    return !CommandsOf(app).empty();
}

// The first word of `words` that is not an option, if any.
std::optional<std::string> FirstWord(const std::vector<std::string>& words) {
    for (const std::string& w : words)
        if (w.empty() || w[0] != '-') return w;
    return std::nullopt;
}

int UnknownCommand(CLI::App& at, const std::string& word) {
    std::vector<std::string> names;
    for (CLI::App* sub : CommandsOf(at)) names.push_back(sub->get_name());
    const std::string path = PathOf(at);
    // The words after the program's name: "save " for `longshot save bogus`.
    const size_t space = path.find(' ');
    const std::string inside = space == std::string::npos ? "" : path.substr(space + 1) + " ";
    std::cerr << "unknown command: " << inside << engine::CutText(word) << '\n'
              << fmt::format("The commands are: {}. See {} --help.", fmt::join(names, ", "), path)
              << '\n';
    return exit_status::kUnknownCommand;
}

int BadValue(const std::string& line) {
    std::cerr << line << '\n';
    return exit_status::kBadValue;
}

// A command line the parser refused: one line, in our words where we can.
int ParseFailure(CLI::App& app, const CLI::ParseError& e) {
    CLI::App& at = Innermost(app);
    if (at.get_require_subcommand_min() > 0) {
        // `longshot save` or `longshot save bogus`: a command that wants one of its own.
        if (auto word = FirstWord(app.remaining())) return UnknownCommand(at, *word);
        std::vector<std::string> names;
        for (CLI::App* sub : CommandsOf(at)) names.push_back(sub->get_name());
        return BadValue(fmt::format("{} needs a command: {}.", PathOf(at), fmt::join(names, ", ")));
    }
    const std::string what = e.what();
    const size_t colon = what.find(':');
    if (dynamic_cast<const CLI::ArgumentMismatch*>(&e) && !what.empty() && what[0] == '-' &&
        colon != std::string::npos) {
        return BadValue(fmt::format("{} wants a value.", what.substr(0, colon)));
    }
    return BadValue(fmt::format("{}: {}", PathOf(at), engine::CutText(what, 200)));
}

// Words the parser passed over: an unknown command, option or argument.
int Leftovers(CLI::App& app) {
    const std::vector<std::string> words = app.remaining();
    if (words.empty()) return exit_status::kDone;
    CLI::App& at = Innermost(app);
    const std::optional<std::string> word = FirstWord(words);
    if (word && HasCommands(at) && *word == words.front()) return UnknownCommand(at, *word);
    for (const std::string& w : words) {
        if (w.size() > 1 && w[0] == '-')
            return BadValue(fmt::format("{} has no option {} (see {} --help).", PathOf(at),
                                        engine::CutText(w), PathOf(at)));
    }
    return BadValue(fmt::format("{} takes no argument {} (see {} --help).", PathOf(at),
                                engine::QuotedText(*word), PathOf(at)));
}

}  // namespace

int RunCli(int argc, char** argv) {
    CLI::App app{"Longshot: a sniper and commando shooter. Without a command, it plays.",
                 "longshot"};
    // Global options may also follow a command: `longshot save show --save x.db`.
    app.fallthrough();
    // Unknown words are told below, in our own words.
    app.allow_extras();
    app.set_version_flag("--version", "longshot " LONGSHOT_VERSION);

    std::string savePath;
    CLI::Option* saveOption =
        app.add_option("--save", savePath,
                       "Progress file (default $XDG_DATA_HOME/longshot/progress.db, else "
                       "~/.local/share/longshot/progress.db); missing folders are created")
            ->type_name("PATH");

    PlayCommand play(app);
    SaveCommands save(app);
    ContentCommand content(app);
    SimulateCommand simulate(app);

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // --help and --version end the parse this way too.
        if (e.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success)) return app.exit(e);
        return ParseFailure(app, e);
    }
    if (int status = Leftovers(app); status != exit_status::kDone) return status;

    if (saveOption->count() > 0 && savePath.empty())
        return BadValue("--save wants the path of a progress file, not an empty text.");
    if (savePath.empty()) savePath = DefaultSavePath();
    if (savePath.empty()) {
        std::cerr << "No place for the progress file: set HOME or XDG_DATA_HOME, or pass --save "
                     "PATH.\n";
        return exit_status::kSaveUnusable;
    }

    if (save.Chosen()) return save.Run(savePath, std::cin, std::cout, std::cerr);
    if (content.Chosen()) return content.Run(savePath, std::cout, std::cerr);
    if (simulate.Chosen()) return simulate.Run(savePath, std::cout, std::cerr);

    // `play`, named or not.
    std::string error;
    std::optional<PlayOptions> options = play.Options(error);
    if (!options) return BadValue(error);
    options->savePath = savePath;
    return RunPlay(*options);
}

}  // namespace longshot

/*
 * Registers a parser command that needs a sub-command, and turns a validation report into printed
 * lines and an exit status. The constructor has to run before the command line is parsed, because
 * it hands the parser a member to write into; Chosen and Run make sense after the parse. Findings
 * and the summary go to `out`, while `err` gets the complaint about an empty folder.
 */
#include "app/ContentCommand.h"

#include <CLI/CLI.hpp>

#include <filesystem>
#include <ostream>

#include <fmt/format.h>

#include "app/ContentDir.h"
#include "app/ContentValidate.h"
#include "app/ExitStatus.h"

namespace longshot {

ContentCommand::ContentCommand(CLI::App& parent) {
    // Set before the option is bound: capture_default_str copies the member's value at that moment
    // into the help text.
    contentDir_ = DefaultContentDir();
    content_ = parent.add_subcommand("content", "Look at the game's content files");
    content_->require_subcommand(1);
    validate_ = content_->add_subcommand(
        "validate",
        "Load every scene and mission and check what play would trip over: counts, the "
        "navigation mesh under every point and enemy, each enemy's line of sight and the "
        "recommended gun's range, the last group, the shop's prices. One line per problem and "
        "a summary; status 0 when clean, 2 when problems were found");
    validate_->add_option("--content", contentDir_, "Content folder")
        ->type_name("DIR")
        ->capture_default_str();
}

bool ContentCommand::Chosen() const {
    return content_->parsed();
}

int ContentCommand::Run(const std::string& savePath, std::ostream& out, std::ostream& err) const {
    if (contentDir_.empty()) {
        err << "--content wants the path of a content folder, not an empty text.\n";
        return exit_status::kBadValue;
    }
    // `/a/b/p.db` gives `/a/b/navcache`; a bare `p.db` has an empty parent, so the cache is
    // `navcache` in the working directory.
    const std::string navCache =
        (std::filesystem::path(savePath).parent_path() / "navcache").string();
    const ValidationReport report = ValidateContent(contentDir_, navCache);
    for (const std::string& line : report.problems) out << line << '\n';
    out << fmt::format("Checked {} scenes, {} missions and {}: {}.", report.scenes, report.missions,
                       report.catalogue ? "the gun catalogue" : "no gun catalogue",
                       report.problems.empty()
                           ? std::string("no problems")
                           : fmt::format("{} {}", report.problems.size(),
                                         report.problems.size() == 1 ? "problem" : "problems"))
        << '\n';
    return report.problems.empty() ? exit_status::kDone : exit_status::kContentRefused;
}

}  // namespace longshot

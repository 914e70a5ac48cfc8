/*
 * Carries out `save show`, `get`, `set` and `reset` on the progress file. SaveCommands registers
 * the subcommands and binds their arguments to its members; once the command line is parsed, Run
 * passes those to one of the free functions, which returns the exit status. Show and get read
 * through LookAtStore, while set and reset open the file for writing through OpenStore, and only
 * after their checks or question are done. Results and the reset question go to `out`, refusals
 * and the store's messages to `err`.
 */
#include "app/SaveCommands.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <istream>
#include <memory>
#include <optional>
#include <ostream>

#include <fmt/format.h>

#include "app/ContentDir.h"
#include "app/ExitStatus.h"
#include "app/SaveKeys.h"
#include "engine/core/Log.h"
#include "engine/store/ProgressStore.h"
#include "engine/store/StoreText.h"

namespace longshot {

namespace {

// The store's own messages (a file moved aside, a failed write) go to stderr.
struct OpenedStore {
    // Declared before the store that is given it: members are destroyed in reverse order, so the
    // log is still there while the store goes.
    engine::Log log;
    std::unique_ptr<engine::ProgressStore> store;
};

std::unique_ptr<OpenedStore> OpenStore(const std::string& savePath, std::ostream& err) {
    auto opened = std::make_unique<OpenedStore>();
    // Added before the file is opened, so messages from the opening are shown too. The sink keeps
    // a reference to `err`, which must outlive the opened store.
    opened->log.AddSink([&err](engine::LogLevel, std::string_view text) { err << text << '\n'; });
    std::string error;
    opened->store = engine::ProgressStore::OpenFile(savePath, opened->log, error);
    if (!opened->store) {
        err << error << '\n';
        return nullptr;
    }
    return opened;
}

// For show and get: reads a copy, so looking never creates, moves or changes
// a file. `missing` when there is no save yet (not an error).
std::unique_ptr<OpenedStore> LookAtStore(const std::string& savePath, std::ostream& err,
                                         bool& missing) {
    auto opened = std::make_unique<OpenedStore>();
    opened->log.AddSink([&err](engine::LogLevel, std::string_view text) { err << text << '\n'; });
    std::string error;
    opened->store = engine::ProgressStore::OpenFileToRead(savePath, opened->log, error, missing);
    // The reason is printed here whenever no store comes back; the caller uses `missing` to tell
    // whether that is a failure.
    if (!opened->store) {
        err << error << '\n';
        return nullptr;
    }
    return opened;
}

std::string FormatValue(const engine::StoreValue& value) {
    return value.IsInt() ? fmt::format("{}", value.AsInt()) : fmt::format("{}", value.AsFloat());
}

// The number must fill the whole text: "12" is taken, while "12x", " 12", "+12" and an empty text
// are not. A value too large for T gives nothing instead of being cut to fit.
template <typename T>
std::optional<T> ParseWhole(const std::string& text) {
    T value{};
    const char* end = text.data() + text.size();
    auto [stop, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || stop != end) return std::nullopt;
    return value;
}

bool IsYes(std::string answer) {
    // The cast to unsigned char is needed because std::tolower is undefined for negative values,
    // which a plain char can hold.
    for (char& c : answer) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return answer == "y" || answer == "yes";
}

}  // namespace

int SaveShow(const std::string& savePath, std::ostream& out, std::ostream& err) {
    bool missing = false;
    auto opened = LookAtStore(savePath, err, missing);
    if (!opened) return missing ? 0 : 1;
    for (const auto& entry : opened->store->Entries())
        out << engine::ShownKey(entry.key) << ' ' << engine::StoreTypeName(entry.value.Type())
            << ' ' << FormatValue(entry.value) << '\n';
    return 0;
}

int SaveGet(const std::string& savePath, const std::string& key, std::ostream& out,
            std::ostream& err) {
    bool missing = false;
    auto opened = LookAtStore(savePath, err, missing);
    // A missing save is no failure: it goes on without a store and is answered like a key that is
    // not set.
    if (!opened && !missing) return 1;
    auto value = opened ? opened->store->Find(key) : std::nullopt;
    if (!value) {
        // The bare 0 goes to `out` and the remark to `err`, so a script reading the output gets
        // just a number.
        out << "0\n";
        err << engine::CutText(engine::ShownKey(key)) << " is not set; a missing int reads as 0.\n";
        return 0;
    }
    out << FormatValue(*value) << '\n';
    return 0;
}

int SaveSet(const std::string& savePath, const std::string& key, const std::string& value,
            bool asFloat, std::ostream& err, const std::string& contentDir) {
    // Everything is checked before the file is opened: a refusal changes nothing.
    auto refuse = [&err](const std::string& why) {
        err << why << " Nothing was changed.\n";
        return exit_status::kBadValue;
    };
    if (key.empty()) return refuse("save set wants a key, not an empty text.");
    std::string gunsError;
    // A failure to read the guns does not stop the command. It is told only if the key is then not
    // found, as it may be the reason.
    const SaveKeys keys(SaveKeys::ReadGuns(contentDir, gunsError));
    const std::optional<SaveKeys::Rule> rule = keys.Find(key);
    if (!rule)
        return refuse(fmt::format("{} is not a key the game keeps{}.", engine::QuotedKey(key),
                                  gunsError.empty() ? "" : " (" + gunsError + ")"));
    const bool isInt = rule->type == engine::StoreType::Int;
    // The rule alone decides the type, so a float key is read as a float with or without --float.
    if (isInt && asFloat)
        return refuse(fmt::format(
            "{} holds a whole number: --float would store a float the game does not read as one.",
            engine::QuotedKey(key)));
    // A double holds each 32-bit integer and each float exactly, so one range check serves both
    // types and the casts back below lose nothing.
    std::optional<double> number;
    if (isInt) {
        if (auto whole = ParseWhole<std::int32_t>(value)) number = *whole;
        if (!number)
            return refuse(fmt::format("{} wants a whole 32-bit number, not {}.",
                                      engine::QuotedKey(key), engine::QuotedText(value)));
    } else {
        auto parsed = ParseWhole<float>(value);
        // std::from_chars accepts "inf" and "nan". A NaN would also slip through the range check
        // below, where both comparisons are false for it.
        if (!parsed || !std::isfinite(*parsed))
            return refuse(fmt::format("{} wants a finite float, not {}.", engine::QuotedKey(key),
                                      engine::QuotedText(value)));
        number = *parsed;
    }
    // Both ends of the range are allowed values.
    if (*number < rule->low || *number > rule->high)
        return refuse(fmt::format("{} takes a value from {} to {}, not {}.", engine::QuotedKey(key),
                                  rule->low, rule->high, engine::QuotedText(value)));
    auto opened = OpenStore(savePath, err);
    if (!opened) return exit_status::kSaveUnusable;
    if (isInt)
        opened->store->SetInt(key, static_cast<std::int32_t>(*number));
    else
        opened->store->SetFloat(key, static_cast<float>(*number));
    // Whether the write worked is read from the store afterwards: changes still pending mean it
    // did not.
    opened->store->Commit();
    // The store has logged why.
    return opened->store->HasPendingChanges() ? exit_status::kSaveUnusable : exit_status::kDone;
}

int SaveReset(const std::string& savePath, bool yes, std::istream& in, std::ostream& out,
              std::ostream& err) {
    // Ask before opening: opening may create the file or move a damaged one
    // aside, and a "no" must change nothing.
    if (!yes) {
        out << "Reset all progress in " << savePath << "? [y/N] " << std::flush;
        std::string answer;
        // End of input counts as "no", so a run with nothing on stdin resets nothing. Declining
        // returns 0, as a reset that worked does.
        if (!std::getline(in, answer) || !IsYes(answer)) {
            out << "\nNothing was reset.\n";
            return 0;
        }
    }
    auto opened = OpenStore(savePath, err);
    if (!opened) return 1;
    if (!opened->store->Reset()) return 1;
    out << "All progress in " << savePath << " was reset.\n";
    return 0;
}

// CLI11 writes the parsed values straight into the members bound here, so this object must stay in
// place until parsing is over.
SaveCommands::SaveCommands(CLI::App& parent) {
    save_ = parent.add_subcommand("save", "Look at or change the progress file (see --save).");
    // Exactly one subcommand must be named. That also lets get and set share `key_`.
    save_->require_subcommand(1);

    show_ = save_->add_subcommand(
        "show",
        "Print every key, sorted, as \"KEY TYPE VALUE\"; a key with blanks, quotes or control "
        "characters is shown in double quotes with C escapes. Looking never creates or changes "
        "a file.");

    get_ = save_->add_subcommand(
        "get",
        "Print the value of KEY. A missing key prints 0 (what the game reads for a missing int) "
        "and says so on stderr.");
    get_->add_option("KEY", key_, "The key")->required();

    set_ = save_->add_subcommand(
        "set",
        "Store VALUE under KEY, one of the keys the game keeps, within its range: a whole "
        "number for an int key, a float for Volume (--float may say so).");
    set_->add_option("KEY", key_, "The key")->required();
    set_->add_option("VALUE", value_, "The value")->required();
    set_->add_flag("--float", asFloat_, "VALUE is a float (refused for an int key)");

    reset_ = save_->add_subcommand(
        "reset", "Remove every key, after asking on stdin; anything but y or yes keeps them.");
    reset_->add_flag("--yes,-y", yes_, "Do not ask");
}

bool SaveCommands::Chosen() const {
    return save_->parsed();
}

// Meaningful only after parsing. At most one of the four is parsed, so the order of the tests does
// not matter.
int SaveCommands::Run(const std::string& savePath, std::istream& in, std::ostream& out,
                      std::ostream& err) const {
    if (show_->parsed()) return SaveShow(savePath, out, err);
    if (get_->parsed()) return SaveGet(savePath, key_, out, err);
    if (set_->parsed()) return SaveSet(savePath, key_, value_, asFloat_, err, DefaultContentDir());
    if (reset_->parsed()) return SaveReset(savePath, yes_, in, out, err);
    return 1;
}

}  // namespace longshot

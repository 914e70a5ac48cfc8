/*
 * Carries out the save sub-commands: the constructor declares them to CLI11, parsing fills the
 * members, and Run hands those values to the free function whose sub-command was parsed. Show and
 * get work on a store opened only for reading, while set and reset open the real file and write
 * it. The status is 0 when the work is done or declined, and 1 for a refused value or a store that
 * failed. Values and prompts go to `out`, errors and notes to `err`.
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

#include "engine/core/Log.h"
#include "engine/store/ProgressStore.h"
#include "engine/store/StoreText.h"

namespace longshot {

namespace {

// The store's own messages (a file moved aside, a failed write) go to stderr.
struct OpenedStore {
    // Declared before the store so that it is destroyed after it; the store is opened with this
    // log and still reports through it at Commit.
    engine::Log log;
    std::unique_ptr<engine::ProgressStore> store;
};

// Returns null after writing the reason to `err`. The sink holds `err` by reference, so the stream
// must outlive the returned object.
std::unique_ptr<OpenedStore> OpenStore(const std::string& savePath, std::ostream& err) {
    auto opened = std::make_unique<OpenedStore>();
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
    if (!opened->store) {
        err << error << '\n';
        return nullptr;
    }
    return opened;
}

std::string FormatValue(const engine::StoreValue& value) {
    return value.IsInt() ? fmt::format("{}", value.AsInt()) : fmt::format("{}", value.AsFloat());
}

// The number must fill the whole text: 12x stops at the x and gives nothing, as do an empty text,
// a leading blank or plus sign, and 2147483648 for a 32-bit int.
template <typename T>
std::optional<T> ParseWhole(const std::string& text) {
    T value{};
    const char* end = text.data() + text.size();
    auto [stop, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || stop != end) return std::nullopt;
    return value;
}

// Ignores case but trims nothing, so YES counts and a y with a blank after it does not.
bool IsYes(std::string answer) {
    for (char& c : answer) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return answer == "y" || answer == "yes";
}

}  // namespace

int SaveShow(const std::string& savePath, std::ostream& out, std::ostream& err) {
    bool missing = false;
    auto opened = LookAtStore(savePath, err, missing);
    // A save that does not exist leaves `opened` null too; `missing` tells it from a failure and
    // makes the status 0.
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
    // Only a real failure ends here. Without a save the lookup below yields nothing, so a missing
    // file and a missing key get the same answer.
    if (!opened && !missing) return 1;
    auto value = opened ? opened->store->Find(key) : std::nullopt;
    if (!value) {
        out << "0\n";
        err << engine::ShownKey(key) << " is not set; a missing int reads as 0.\n";
        return 0;
    }
    out << FormatValue(*value) << '\n';
    return 0;
}

int SaveSet(const std::string& savePath, const std::string& key, const std::string& value,
            bool asFloat, std::ostream& err) {
    // Just one of these is filled, and the write below picks its setter by it. The check comes
    // before OpenStore, which may create the file, so a refused value leaves the disk alone.
    std::optional<std::int32_t> intValue;
    std::optional<float> floatValue;
    if (asFloat) {
        floatValue = ParseWhole<float>(value);
        // from_chars also reads inf and nan, which the finite test turns away.
        if (!floatValue || !std::isfinite(*floatValue)) {
            err << "Not a finite float: \"" << value << "\". Nothing was changed.\n";
            return 1;
        }
    } else {
        intValue = ParseWhole<std::int32_t>(value);
        if (!intValue) {
            err << "Not a whole 32-bit number: \"" << value
                << "\". Nothing was changed; add --float to store a float.\n";
            return 1;
        }
    }
    auto opened = OpenStore(savePath, err);
    if (!opened) return 1;
    if (intValue)
        opened->store->SetInt(key, *intValue);
    else
        opened->store->SetFloat(key, *floatValue);
    // Success is read from what Commit leaves behind: changes still pending mean the write failed.
    opened->store->Commit();
    // The store has logged why.
    return opened->store->HasPendingChanges() ? 1 : 0;
}

int SaveReset(const std::string& savePath, bool yes, std::istream& in, std::ostream& out,
              std::ostream& err) {
    // Ask before opening: opening may create the file or move a damaged one
    // aside, and a "no" must change nothing.
    if (!yes) {
        out << "Reset all progress in " << savePath << "? [y/N] " << std::flush;
        std::string answer;
        // End of input counts as a no, so a run with a closed stdin resets nothing. Declining is
        // not an error.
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

SaveCommands::SaveCommands(CLI::App& parent) {
    save_ = parent.add_subcommand("save", "Look at or change the progress file (see --save).");
    // Exactly one sub-command must follow, which lets get and set share key_.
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
        "set", "Store VALUE under KEY: a whole 32-bit number, or a finite float with --float.");
    set_->add_option("KEY", key_, "The key")->required();
    set_->add_option("VALUE", value_, "The value")->required();
    set_->add_flag("--float", asFloat_, "Store VALUE as a float");

    reset_ = save_->add_subcommand(
        "reset", "Remove every key, after asking on stdin; anything but y or yes keeps them.");
    reset_->add_flag("--yes,-y", yes_, "Do not ask");
}

bool SaveCommands::Chosen() const {
    return save_->parsed();
}

int SaveCommands::Run(const std::string& savePath, std::istream& in, std::ostream& out,
                      std::ostream& err) const {
    if (show_->parsed()) return SaveShow(savePath, out, err);
    if (get_->parsed()) return SaveGet(savePath, key_, out, err);
    if (set_->parsed()) return SaveSet(savePath, key_, value_, asFloat_, err);
    if (reset_->parsed()) return SaveReset(savePath, yes_, in, out, err);
    // Reached when no sub-command was parsed, so callers ask Chosen first.
    return 1;
}

}  // namespace longshot

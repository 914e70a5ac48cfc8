#pragma once

#include <iosfwd>
#include <string>

namespace CLI {
class App;
}

namespace longshot {

// `longshot save show|get|set|reset`: look at and change the progress file.
// Binds its arguments to members, so it stays where it was built.
class SaveCommands {
public:
    // Adds `save` and its sub-commands to `parent`.
    explicit SaveCommands(CLI::App& parent);
    SaveCommands(const SaveCommands&) = delete;
    SaveCommands& operator=(const SaveCommands&) = delete;

    // Whether the parsed command line chose one of the save commands.
    bool Chosen() const;
    // Runs the chosen command on the progress file at `savePath`; returns the
    // exit status.
    int Run(const std::string& savePath, std::istream& in, std::ostream& out,
            std::ostream& err) const;

private:
    CLI::App* save_;
    CLI::App* show_;
    CLI::App* get_;
    CLI::App* set_;
    CLI::App* reset_;
    std::string key_;
    std::string value_;
    bool asFloat_ = false;
    bool yes_ = false;
};

// The commands, each returning the exit status. Store messages go to `err`.
// `show` and `get` only look (at a copy): they never create, move or change
// a file, and a save that does not exist yet reads as empty.
// `show`: every key, sorted, one "KEY TYPE VALUE" line each; a key that is
// not plain is shown quoted (see engine::ShownKey).
int SaveShow(const std::string& savePath, std::ostream& out, std::ostream& err);
// `get`: the stored value; a missing key prints 0 and a note on `err`.
int SaveGet(const std::string& savePath, const std::string& key, std::ostream& out,
            std::ostream& err);
// `set`: stores `value` under `key` with the key's type. Refuses, with
// status 64 and nothing opened, an empty or unknown key (the gun keys come
// from the catalogue under `contentDir`), a value outside the key's range,
// one that is not a number of the key's type, and `asFloat` for an int key.
int SaveSet(const std::string& savePath, const std::string& key, const std::string& value,
            bool asFloat, std::ostream& err, const std::string& contentDir);
// `reset`: removes every key once the user answers yes on `in` (or `yes`).
int SaveReset(const std::string& savePath, bool yes, std::istream& in, std::ostream& out,
              std::ostream& err);

}  // namespace longshot

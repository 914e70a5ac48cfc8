#pragma once

#include <optional>
#include <string>

#include "app/Play.h"

namespace CLI {
class App;
}

namespace longshot {

// `longshot play` on the command line. Its values are taken as text and
// checked here, so a bad one is told in one line that names its option.
// Binds its arguments to members, so it stays where it was built.
class PlayCommand {
public:
    // Adds `play` and its options to `parent`.
    explicit PlayCommand(CLI::App& parent);
    PlayCommand(const PlayCommand&) = delete;
    PlayCommand& operator=(const PlayCommand&) = delete;

    CLI::App& command() { return *play_; }
    // Whether the parsed command line chose `play`.
    bool Chosen() const;
    // What was asked for (the defaults when `play` was not named); nothing,
    // and `error` set to the one line, when a value is bad.
    std::optional<PlayOptions> Options(std::string& error) const;

private:
    CLI::App* play_;
    std::string mission_;
    std::string missions_;
    std::string script_;
    std::string frames_;
    std::string seed_ = "1";
    std::string pilot_ = "auto";
    std::string ads_ = "ready";
    std::string contentDir_;
    std::string screenshot_;
    std::string scene_;
    std::string quality_;
    bool log_ = false;
    bool trace_ = false;
    bool headless_ = false;
    bool editor_ = false;
    bool inspector_ = false;
    std::string inspect_;
};

}  // namespace longshot

#pragma once

#include <iosfwd>
#include <string>

namespace CLI {
class App;
}

namespace longshot {

// `longshot simulate [--missions A-B] [--seeds K] [--pilot auto|novice|idle]
// [--jobs N] [--report DIR] [--content DIR]`. Values are taken as text and
// checked here, so a bad one is told in one line that names its option.
class SimulateCommand {
public:
    explicit SimulateCommand(CLI::App& parent);
    SimulateCommand(const SimulateCommand&) = delete;
    SimulateCommand& operator=(const SimulateCommand&) = delete;

    bool Chosen() const;
    // Plays the missions; returns the exit status (64 for a bad value).
    // Navigation bakes are kept beside the progress file at `savePath`.
    int Run(const std::string& savePath, std::ostream& out, std::ostream& err) const;

private:
    CLI::App* simulate_;
    std::string missions_ = "1-50";
    std::string seeds_ = "1";
    std::string pilot_ = "auto";
    std::string jobs_ = "1";
    std::string report_;
    std::string contentDir_;
};

}  // namespace longshot

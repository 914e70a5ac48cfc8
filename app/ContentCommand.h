#pragma once

#include <iosfwd>
#include <string>

namespace CLI {
class App;
}

namespace longshot {

// `longshot content validate [--content DIR]`: checks the scenes and the 50
// missions the way play would meet them. Binds its arguments to members,
// so it stays where it was built.
class ContentCommand {
public:
    // Adds `content` and its sub-command to `parent`.
    explicit ContentCommand(CLI::App& parent);
    ContentCommand(const ContentCommand&) = delete;
    ContentCommand& operator=(const ContentCommand&) = delete;

    bool Chosen() const;
    // Prints one line per problem and a summary on `out`; returns 0 when
    // clean, 2 when something was found. Navigation bakes are kept beside
    // the progress file at `savePath`, as play keeps them.
    int Run(const std::string& savePath, std::ostream& out, std::ostream& err) const;

private:
    CLI::App* content_;
    CLI::App* validate_;
    std::string contentDir_;
};

}  // namespace longshot

#pragma once

#include <functional>
#include <iosfwd>
#include <optional>
#include <string>

namespace engine {
class World;
}

namespace longshot {

class GameRun;

// How `longshot play` shows the game.
struct WindowChoice {
    bool window = false;     // open a window (else headless)
    bool offscreen = false;  // drawn with SDL's offscreen driver, never shown
    std::string line;        // the first line: which, and why
};

// Window or headless: --headless wins, a screenshot draws offscreen, and
// without a display the run goes headless.
WindowChoice ChooseFrontEnd(bool headless, const std::string& screenshot);

struct WindowPlayOptions {
    std::string screenshot;          // write the frame to this PNG and stop
    long screenshotFrame = 60;       // after this many frames
    std::optional<long> frameLimit;  // without a screenshot: close after this many frames
    int width = 1280;
    int height = 720;
    bool offscreen = false;
    uint32_t seed = 1;
    // Where content/sounds.json is; a shown window plays sound, an
    // offscreen one (screenshots) none.
    std::string contentDir;
    bool inspector = false;  // the inspector open from the first frame
    // --quality low|medium|high; empty: chosen from the driver.
    std::string quality;
    std::string inspect;  // the object selected in it once it is there (a path)
};

class WindowPlay {
public:
    explicit WindowPlay(const WindowPlayOptions& options);
    ~WindowPlay();
    WindowPlay(const WindowPlay&) = delete;
    WindowPlay& operator=(const WindowPlay&) = delete;

    // Opens the window; false with one line in `error`.
    bool Open(std::string& error);
    // What the window runs on, for the first line.
    std::string Description() const;
    // A line for the player when something is missing but play goes on.
    std::string Note() const;

    // Plays `run` (menus and missions) in the window until the player closes
    // it, or until the screenshot frame; once the run is over the game stays
    // live for the player. Returns the exit status (1: the screenshot could
    // not be written).
    int PlayGame(engine::World& world, GameRun& run, std::ostream& out, std::ostream& err);
    // The same for a scene without a mission: the world simply runs.
    int Show(engine::World& world, std::ostream& out, std::ostream& err);

private:
    // Steps one frame of the given real seconds; false once it has ended.
    using StepFn = std::function<bool(float)>;
    int Run(engine::World& world, const StepFn& step, std::ostream& out, std::ostream& err);

    struct Impl;
    WindowPlayOptions options_;
    Impl* impl_ = nullptr;
};

}  // namespace longshot

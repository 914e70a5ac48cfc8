/*
 * Decides whether the game gets a window, an offscreen surface or neither, and drives the frame
 * loop for the first two. ChooseFrontEnd makes the choice; WindowPlay then owns the front end,
 * which exists only from Open on, so Open must succeed before PlayGame or Show. Both of those hand
 * a step function to the shared loop in Run, which pumps events, steps the world, updates sound,
 * renders, and then either saves the screenshot or presents the frame.
 */
#include "app/WindowPlay.h"

#include <algorithm>
#include <ostream>
#include <vector>

#include <fmt/format.h>

#include "app/GameRun.h"
#include "app/window/FrontEnd.h"
#include "app/window/Screenshot.h"
#include "app/window/Window.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "game/mission/PlayerAutoMovement.h"

namespace longshot {

// The order of the tests matters: a screenshot needs something to draw on, so with both --headless
// and a screenshot the result is an offscreen window, and the display is required only when
// neither was given.
WindowChoice ChooseFrontEnd(bool headless, const std::string& screenshot) {
    WindowChoice c;
    if (headless && screenshot.empty()) {
        c.line = "Playing headless (--headless).";
        return c;
    }
    if (!screenshot.empty()) {
        c.window = true;
        c.offscreen = true;
        // A screenshot needs no display: SDL draws into memory.
        if (!window::DisplayAvailable() || headless) window::UseOffscreenDriver();
        c.line = "Drawing offscreen for the screenshot " + screenshot + ".";
        return c;
    }
    if (!window::DisplayAvailable()) {
        c.line = "No display (DISPLAY and WAYLAND_DISPLAY are not set): playing headless.";
        return c;
    }
    c.window = true;
    c.line = "Playing in a window.";
    return c;
}

namespace {

// Where the player walks: from where he stands along the corners still ahead.
void PlayerPath(engine::World& world, std::vector<glm::vec3>& path) {
    path.clear();
    const PlayerAutoMovement* player = world.FindObjectOfType<PlayerAutoMovement>();
    if (!player) return;
    path.push_back(player->transform().position());
    // The index is raised to 0 before it is cast to size_t, where a negative one would become
    // huge. With index 2 and length 5 the path is the player's position and then points 2, 3 and
    // 4; with the index at the length only his position is left.
    for (int i = std::max(player->_currentPathIndex, 0); i < player->_pathLength; ++i)
        path.push_back(player->_pathPoints[static_cast<size_t>(i)]);
}

}  // namespace

struct WindowPlay::Impl {
    window::FrontEnd frontEnd;
};

WindowPlay::WindowPlay(const WindowPlayOptions& options) : options_(options) {}

WindowPlay::~WindowPlay() {
    delete impl_;
}

bool WindowPlay::Open(std::string& error) {
    // Tested before the window opens, so a bad path is told at once and not after the frames have
    // been played.
    if (!options_.screenshot.empty()) {
        std::string why;
        if (!window::CanWrite(options_.screenshot, why)) {
            error = fmt::format("Cannot write the screenshot {}: {}.", options_.screenshot, why);
            return false;
        }
    }
    impl_ = new Impl();
    window::FrontEnd::Options fo;
    fo.width = options_.width;
    fo.height = options_.height;
    fo.offscreen = options_.offscreen;
    fo.textureSeed = options_.seed;
    fo.inspector = options_.inspector;
    // Stays nullopt, leaving the choice to the front end, unless QualityNamed accepts the given
    // name.
    fo.quality = std::nullopt;
    if (window::Quality q; window::QualityNamed(options_.quality, q)) fo.quality = q;
    if (!options_.offscreen) {
        fo.sound = window::FrontEnd::Options::Sound::Device;
        fo.soundsFile = options_.contentDir + "/sounds.json";
    }
    if (!impl_->frontEnd.Open(fo, error)) return false;
    impl_->frontEnd.inspector().hooks.playerPath = PlayerPath;
    return true;
}

std::string WindowPlay::Description() const {
    if (!impl_) return "";
    const glm::ivec2 size = impl_->frontEnd.size();
    std::string d =
        fmt::format("{}x{}, {} ({} video driver), {} quality", size.x, size.y,
                    impl_->frontEnd.window().glDescription(), impl_->frontEnd.window().driver(),
                    window::QualityName(impl_->frontEnd.renderer().quality()));
    if (impl_->frontEnd.audio().hasDevice())
        d += ", sound " + impl_->frontEnd.audio().Description();
    return d;
}

std::string WindowPlay::Note() const {
    return impl_ ? impl_->frontEnd.note() : "";
}

int WindowPlay::PlayGame(engine::World& world, GameRun& run, std::ostream& out, std::ostream& err) {
    window::InspectorHooks& hooks = impl_->frontEnd.inspector().hooks;
    hooks.pilotOn = [&run] { return run.pilot() != PilotMode::Off; };
    // Switching on always picks Auto, so a Novice pilot switched off and on again comes back as
    // Auto. Both hooks hold run by reference, so it must outlive their use.
    hooks.setPilot = [&run](bool on) { run.SetPilot(on ? PilotMode::Auto : PilotMode::Off); };
    bool over = false;
    // The step never returns false, so the end of the run does not close the window. The frame in
    // which Step reports the end only sets over; world.Frame takes over from the next one.
    return Run(
        world,
        [&](float dt) {
            // After the run the screens stay live: the player picks what comes next.
            if (!over)
                over = !run.Step(dt);
            else
                world.Frame(dt);
            return true;
        },
        out, err);
}

int WindowPlay::Show(engine::World& world, std::ostream& out, std::ostream& err) {
    return Run(
        world,
        [&](float dt) {
            world.Frame(dt);
            return true;
        },
        out, err);
}

int WindowPlay::Run(engine::World& world, const StepFn& step, std::ostream& out,
                    std::ostream& err) {
    window::FrontEnd& fe = impl_->frontEnd;
    const bool shooting = !options_.screenshot.empty();
    long frames = 0;
    double last = window::FrontEnd::Seconds();
    while (fe.PumpEvents(world)) {
        const double now = window::FrontEnd::Seconds();
        // Screenshots step exact 1/60 s frames, so the same run gives the same picture.
        const float dt = shooting ? engine::World::kHeadlessFrame : static_cast<float>(now - last);
        // Updated on unfocused passes too, so the first step after the focus returns covers one
        // pass of the loop and not the whole pause.
        last = now;
        // Without the focus the game stands still and waits for the player.
        if (fe.focused() || options_.offscreen) {
            if (!step(dt)) break;
            ++frames;
            // Leaves before rendering: with a limit of 3 the third frame is stepped but not drawn.
            if (!shooting && options_.frameLimit && frames >= *options_.frameLimit) break;
        } else {
            window::FrontEnd::Wait(30);
        }
        fe.UpdateSound(world);
        // Tried again on each pass while nothing is selected, so an object that appears later is
        // still found.
        if (!options_.inspect.empty() && !fe.inspector().selected())
            fe.inspector().Select(world.FindByPath(options_.inspect));
        fe.Render(world);
        // Frames count steps, not passes of the loop, so time spent without the focus does not
        // bring the picture closer.
        if (shooting && frames >= options_.screenshotFrame) {
            std::string why;
            if (!window::WritePng(options_.screenshot, fe.ReadPixels(), why)) {
                err << fmt::format("Cannot write the screenshot {}: {}.", options_.screenshot, why)
                    << '\n';
                return 1;
            }
            out << fmt::format("Screenshot of frame {} written to {}.", frames, options_.screenshot)
                << '\n';
            return 0;
        }
        fe.Present();
    }
    return 0;
}

}  // namespace longshot

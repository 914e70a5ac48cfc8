#pragma once

#include <memory>
#include <optional>
#include <string>

#include <glm/vec2.hpp>

#include "app/window/AudioOutput.h"
#include "app/window/DesktopControls.h"
#include "app/window/GlRenderer.h"
#include "app/window/Inspector.h"
#include "app/window/Screenshot.h"
#include "app/window/UiDrawer.h"
#include "app/window/Window.h"
#include "engine/core/Object.h"
#include "engine/render/RenderView.h"
#include "engine/render/RenderViewBuilder.h"
#include "engine/ui/Selectable.h"

union SDL_Event;

namespace engine {
class Selectable;
class World;
}  // namespace engine

namespace longshot::window {

// The desktop front end of one world: the window, the renderer of the
// render view and the UI drawing, and the events that reach the game: keys,
// mouse and touches go to the world's input (DesktopControls); a click or a
// touch on the UI is hit-tested against the same rectangles the UI is drawn
// in and goes through ui::Click, as the pilot's clicks do.
class FrontEnd {
public:
    struct Options {
        int width = 1280;
        int height = 720;
        bool offscreen = false;  // drawn but never shown (screenshots, tests)
        uint32_t textureSeed = 1;
        // Sound: none, SDL's device, or captured for tests. The clips are
        // made from `soundsFile` (content/sounds.json).
        enum class Sound { Off, Device, Capture };
        Sound sound = Sound::Off;
        std::string soundsFile;
        bool inspector = false;  // open the inspector from the first frame (F1 toggles it)
        // Whether the window may hold the cursor while the game aims; unset,
        // a shown window may and an offscreen one does not.
        std::optional<bool> captureMouse;
        // The renderer's preset; none: chosen from the driver (low on a
        // software rasteriser).
        std::optional<Quality> quality = Quality::High;
    };

    FrontEnd();
    ~FrontEnd();

    // False with one line in `error` when the window or GL cannot start.
    bool Open(const Options& options, std::string& error);
    // A line for the player when something is missing but play goes on.
    const std::string& note() const { return note_; }

    // Handles every waiting event. False once the player closed the window.
    bool PumpEvents(engine::World& world);
    // Builds this frame's view from the world and draws it (no swap).
    void Render(engine::World& world);
    // Hands the frame's sound to the audio thread (after the world's frame).
    void UpdateSound(engine::World& world) { audio_.Update(world, focused_); }
    AudioOutput& audio() { return audio_; }
    void Present() { window_.Swap(); }
    Pixels ReadPixels() const { return ReadFrame(window_.drawableSize()); }

    // Real seconds since some fixed moment, for frame times.
    static double Seconds();
    // Sleeps, letting the machine rest while the game waits for focus.
    static void Wait(int milliseconds);

    // The window has the keyboard focus (the game stands still without it).
    bool focused() const { return focused_; }
    glm::ivec2 size() const { return window_.drawableSize(); }
    void SetSize(int width, int height) { window_.SetSize(width, height); }
    const engine::RenderView& view() const { return view_; }
    int drawCalls() const { return renderer_.drawCalls() + ui_.drawCalls(); }
    const GlRenderer& renderer() const { return renderer_; }
    Window& window() { return window_; }
    const DesktopControls& controls() const { return controls_; }
    Inspector& inspector() { return inspector_; }

private:
    void HandleEvent(engine::World& world, const SDL_Event& event);
    // F1, and the mouse over the inspector's windows: true when the game
    // should not see the event.
    bool InspectorTakes(const SDL_Event& event);
    // Window coordinates to drawable pixels.
    glm::vec2 ToPixels(float x, float y) const;
    void PointerDown(engine::World& world, glm::vec2 at);
    void PointerMove(engine::World& world, glm::vec2 at);
    void PointerUp(engine::World& world, glm::vec2 at);
    engine::Selectable* ControlAt(engine::World& world, glm::vec2 at);
    void DragSlider(engine::World& world, glm::vec2 at);

    Window window_;
    AudioOutput audio_;
    DesktopControls controls_;
    bool captureMouse_ = false;
    bool pointerHeld_ = false;  // the browser held the pointer at the last look (web)
    GlRenderer renderer_;
    UiDrawer ui_;
    Inspector inspector_;
    UiDrawer::Pointer inspectorPointer_;
    bool pressedThisFrame_ = false;  // the inspector's button went down since the last frame
    bool releaseAfterFrame_ = false;
    double lastRender_ = 0.0;
    engine::RenderViewBuilder builder_;
    engine::RenderView view_;
    engine::UiPointer pointer_;
    engine::UiLayout layout_;
    engine::Ref<engine::Selectable> pressed_;  // the control the pointer went down on
    std::string note_;
    bool focused_ = true;
    bool open_ = false;
};

}  // namespace longshot::window

/*
 * Joins the window, renderer, UI, sound and inspector into one front end for a world. An event is
 * offered to the inspector first, then to the controls that feed the game's input, and last to the
 * UI pointer, which remembers the control a press began on. Rendering builds a view from the world
 * and that pointer, draws the scene and then the UI over it. Open must succeed before anything is
 * drawn, and events are best pumped before the world's frame, since they write the input it reads.
 */
#include "app/window/FrontEnd.h"

#include <SDL.h>

#include <algorithm>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#include <emscripten/html5.h>
#endif

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiInput.h"

namespace longshot::window {

FrontEnd::FrontEnd() = default;

FrontEnd::~FrontEnd() = default;

// The window comes first because the renderer and the UI need its GL context. A failure in one of
// these three returns false and leaves open_ unset, so Render does nothing. Quality and sound
// troubles only add to note_, and the game goes on.
bool FrontEnd::Open(const Options& options, std::string& error) {
    Window::Options wo;
    wo.width = options.width;
    wo.height = options.height;
    wo.hidden = options.offscreen;
    if (!window_.Open(wo, error)) return false;
    captureMouse_ = options.captureMouse.value_or(!options.offscreen);
    std::string why;
    if (!renderer_.Init(options.textureSeed, why)) {
        error = "Cannot draw on " + window_.glDescription() + ": " + why + ".";
        return false;
    }
    if (!ui_.Init(UiDrawer::DefaultFontFiles(), note_, why)) {
        error = "Cannot draw the UI on " + window_.glDescription() + ": " + why + ".";
        return false;
    }
    // SetQuality empties the string it is given, so it gets one of its own and the UI's note
    // survives.
    std::string qualityNote;
    renderer_.SetQuality(
        options.quality ? *options.quality : DefaultQuality(window_.glDescription()), qualityNote);
    if (!qualityNote.empty()) note_ += (note_.empty() ? "" : " ") + qualityNote;
    // Done after the preset is chosen, so the warm-up uses the render scale and shadow map the
    // game will use.
    renderer_.WarmUp(window_.drawableSize());
    ui_.WarmUp(window_.drawableSize());
    if (options.sound != Options::Sound::Off) {
        std::string soundNote;
        audio_.Open(options.sound == Options::Sound::Device ? AudioOutput::Mode::Device
                                                            : AudioOutput::Mode::Capture,
                    options.soundsFile, soundNote);
        if (!soundNote.empty()) note_ += (note_.empty() ? "" : " ") + soundNote;
    }
    inspector_.SetOpen(options.inspector);
    open_ = true;
    return true;
}

// Only the difference between two calls means anything, since the counter's starting point is
// arbitrary.
double FrontEnd::Seconds() {
    return static_cast<double>(SDL_GetPerformanceCounter()) /
           static_cast<double>(SDL_GetPerformanceFrequency());
}

void FrontEnd::Wait(int milliseconds) {
#ifdef __EMSCRIPTEN__
    // The page lives on the same thread: give it back while waiting.
    emscripten_sleep(static_cast<unsigned>(std::max(milliseconds, 0)));
#else
    // A negative wait is raised to zero before the cast; as an unsigned number, -1 would be a
    // sleep of weeks.
    SDL_Delay(static_cast<Uint32>(std::max(milliseconds, 0)));
#endif
}

// The two sizes differ on high-density screens: with a window 1280 wide and a drawable 2560 wide,
// x = 100 becomes 200. A window of zero size keeps a scale of 1 instead of dividing by zero.
glm::vec2 FrontEnd::ToPixels(float x, float y) const {
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window_.sdlWindow(), &ww, &wh);
    const glm::ivec2 d = window_.drawableSize();
    const float sx = ww > 0 ? static_cast<float>(d.x) / static_cast<float>(ww) : 1.0f;
    const float sy = wh > 0 ? static_cast<float>(d.y) / static_cast<float>(wh) : 1.0f;
    return {x * sx, y * sy};
}

// While the inspector is open or the focus is away, the game's ask for the cursor counts as not
// allowed. When that ends, a standing ask looks new to FollowLockRequest and the cursor is taken
// again.
bool FrontEnd::PumpEvents(engine::World& world) {
    controls_.Attach(world.input, window_.sdlWindow(), captureMouse_);
    // What the last frame asked: the cursor while aiming, free elsewhere.
    controls_.FollowLockRequest(world.input.cursorLockRequested(), focused_ && !inspector_.open());
    bool running = true;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        // The queue is still emptied after a quit, so later events are handled before false is
        // returned.
        if (event.type == SDL_QUIT) running = false;
        HandleEvent(world, event);
    }
#ifdef __EMSCRIPTEN__
    // A browser lets go of the pointer on its own Esc and keeps the key from
    // the page: the game hears the Esc a desktop would (pause, cursor free).
    EmscriptenPointerlockChangeEvent lock{};
    const bool held =
        emscripten_get_pointerlock_status(&lock) == EMSCRIPTEN_RESULT_SUCCESS && lock.isActive;
    // Still aiming although the lock is gone means the browser ended it. When the game lets go
    // itself, aiming is already false and no Escape is made up.
    if (pointerHeld_ && !held && controls_.aiming()) {
        SDL_Event escape{};
        escape.type = SDL_KEYDOWN;
        escape.key.keysym.sym = SDLK_ESCAPE;
        escape.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
        HandleEvent(world, escape);
        // The key goes up again in the same pump, so Escape does not stay in the set of held keys.
        escape.type = SDL_KEYUP;
        HandleEvent(world, escape);
    }
    pointerHeld_ = held;
#endif
    return running;
}

// With the inspector open, mouse events update its pointer even when the game receives them too.
// Keys other than F1, touches and window events pass through.
bool FrontEnd::InspectorTakes(const SDL_Event& event) {
    if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_F1) {
        // Repeats of F1 are swallowed without toggling, or holding the key would make the
        // inspector flicker.
        if (!event.key.repeat) {
            inspector_.Toggle();
            // The cursor is the player's again, to use the inspector with.
            if (inspector_.open()) controls_.SetAiming(false);
        }
        return true;
    }
    if (!inspector_.open()) return false;
    switch (event.type) {
        case SDL_MOUSEMOTION:
            inspectorPointer_.position =
                ToPixels(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y));
            break;
        case SDL_MOUSEBUTTONDOWN:
            inspectorPointer_.position =
                ToPixels(static_cast<float>(event.button.x), static_cast<float>(event.button.y));
            if (event.button.button == SDL_BUTTON_LEFT) {
                inspectorPointer_.down = true;
                pressedThisFrame_ = true;
            }
            break;
        case SDL_MOUSEBUTTONUP:
            inspectorPointer_.position =
                ToPixels(static_cast<float>(event.button.x), static_cast<float>(event.button.y));
            // A press and release between two frames is still a click for
            // ImGui: it sees the button down for one frame.
            if (event.button.button == SDL_BUTTON_LEFT) {
                // If the press came since the last frame, the button stays down until Render has
                // shown it to ImGui once, and is let go there.
                if (pressedThisFrame_)
                    releaseAfterFrame_ = true;
                else
                    inspectorPointer_.down = false;
            }
            // The release goes to the game too, so nothing stays held there.
            return false;
        case SDL_MOUSEWHEEL:
            // Adds up over all wheel events until Render has passed the sum on and set it back to
            // zero.
            inspectorPointer_.wheel += static_cast<float>(event.wheel.y);
            break;
        default:
            return false;
    }
    // Over one of its windows (or dragging in one) the mouse is the inspector's alone.
    return inspector_.Covers(inspectorPointer_.position) || ui_.windowsWantMouse();
}

// Whatever the inspector takes ends here. The rest goes to the controls first and then, unless it
// was a mouse event while aiming, to the UI.
void FrontEnd::HandleEvent(engine::World& world, const SDL_Event& event) {
    if (InspectorTakes(event)) return;
    const glm::ivec2 size = window_.drawableSize();
    bool overControl = false;
    if (event.type == SDL_MOUSEBUTTONDOWN && !controls_.aiming())
        overControl = ControlAt(world, ToPixels(static_cast<float>(event.button.x),
                                                static_cast<float>(event.button.y))) != nullptr;
    // Read before Handle, which may change it. The click that takes the cursor back began with a
    // free cursor, so the UI still sees it.
    const bool wasAiming = controls_.aiming();
    controls_.Handle(event, overControl);
    // While aiming the cursor is the window's: the UI sees no pointer.
    if (wasAiming && (event.type == SDL_MOUSEMOTION || event.type == SDL_MOUSEBUTTONDOWN ||
                      event.type == SDL_MOUSEBUTTONUP)) {
        pointer_.inside = false;
        return;
    }
    switch (event.type) {
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                focused_ = false;
                // Nothing stays held while the player is away.
                controls_.ReleaseAll();
                // Frees the cursor at once, without waiting for the next frame's
                // FollowLockRequest.
                controls_.SetAiming(false);
            }
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) focused_ = true;
            if (event.window.event == SDL_WINDOWEVENT_LEAVE) pointer_.inside = false;
            break;
        case SDL_MOUSEMOTION:
            PointerMove(world, ToPixels(static_cast<float>(event.motion.x),
                                        static_cast<float>(event.motion.y)));
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.button == SDL_BUTTON_LEFT)
                PointerDown(world, ToPixels(static_cast<float>(event.button.x),
                                            static_cast<float>(event.button.y)));
            break;
        case SDL_MOUSEBUTTONUP:
            if (event.button.button == SDL_BUTTON_LEFT)
                PointerUp(world, ToPixels(static_cast<float>(event.button.x),
                                          static_cast<float>(event.button.y)));
            break;
        case SDL_FINGERDOWN:
            PointerDown(world, {event.tfinger.x * static_cast<float>(size.x),
                                event.tfinger.y * static_cast<float>(size.y)});
            break;
        case SDL_FINGERMOTION:
            PointerMove(world, {event.tfinger.x * static_cast<float>(size.x),
                                event.tfinger.y * static_cast<float>(size.y)});
            break;
        case SDL_FINGERUP:
            PointerUp(world, {event.tfinger.x * static_cast<float>(size.x),
                              event.tfinger.y * static_cast<float>(size.y)});
            break;
        case SDL_KEYDOWN:
            if (event.key.keysym.sym == SDLK_F11 && !event.key.repeat) window_.ToggleFullscreen();
            break;
        default:
            break;
    }
}

// Takes drawable pixels counted from the top. On a 720 line drawable, y = 20 becomes 700 for the
// hit test.
engine::Selectable* FrontEnd::ControlAt(engine::World& world, glm::vec2 at) {
    const glm::vec2 screen(window_.drawableSize());
    // The layout's rectangles run up from the bottom.
    return layout_.HitTest(world, screen, {at.x, screen.y - at.y});
}

void FrontEnd::PointerMove(engine::World& world, glm::vec2 at) {
    pointer_.inside = true;
    pointer_.position = at;
    if (pointer_.down && pressed_ && dynamic_cast<engine::Slider*>(pressed_.get()))
        DragSlider(world, at);
}

// pressed_ is set even when nothing is hit, which forgets an earlier press. A slider jumps to the
// pointer at once, before any motion.
void FrontEnd::PointerDown(engine::World& world, glm::vec2 at) {
    pointer_.inside = true;
    pointer_.position = at;
    pointer_.down = true;
    pressed_.Reset(ControlAt(world, at));
    if (pressed_ && dynamic_cast<engine::Slider*>(pressed_.get())) DragSlider(world, at);
}

void FrontEnd::PointerUp(engine::World& world, glm::vec2 at) {
    pointer_.position = at;
    pointer_.down = false;
    engine::Selectable* down = pressed_.get();
    // Cleared before the click runs, so what the click does in the world finds no press in
    // progress.
    pressed_.Reset();
    // A press counts where it ends on the control it began on.
    if (!down || ControlAt(world, at) != down) return;
    // A slider needs nothing here, because its value was set while it was dragged.
    if (dynamic_cast<engine::Button*>(down)) engine::ui::Click(world, down->gameObject().Path());
}

// Callers must have checked that pressed_ is a Slider, as the cast does not. A slider 200 pixels
// wide starting at x = 100, with the pointer at 150, gives t = 0.25; with a range of 0 to 10 it is
// set to 2.5. Past either end the value stays at that end.
void FrontEnd::DragSlider(engine::World& world, glm::vec2 at) {
    auto* slider = static_cast<engine::Slider*>(pressed_.get());
    const auto* rt = slider->GetComponent<engine::RectTransform>();
    if (!rt) return;
    const engine::Rect r = rt->ScreenRect(glm::vec2(window_.drawableSize()));
    if (r.size.x <= 0.0f) return;
    const float t = std::clamp((at.x - r.position.x) / r.size.x, 0.0f, 1.0f);
    engine::ui::SetSlider(world, slider->gameObject().Path(),
                          slider->minValue + (slider->maxValue - slider->minValue) * t);
}

// The pointer goes into the view, so the UI is drawn as events left it. The inspector adds its
// overlays after the view is built and before the renderer reads it.
void FrontEnd::Render(engine::World& world) {
    if (!open_) return;
    builder_.Build(world, window_.drawableSize(), pointer_, view_);
    inspector_.AddOverlays(world, view_);
    renderer_.Draw(view_);
    if (inspector_.open()) {
        ui_.Draw(
            view_, [&] { inspector_.Draw(world); }, inspectorPointer_);
        // The wheel and a delayed release belong to the frame just drawn; keeping them would
        // scroll or hold the button again in the next one.
        inspectorPointer_.wheel = 0.0f;
        if (releaseAfterFrame_) inspectorPointer_.down = false;
        pressedThisFrame_ = releaseAfterFrame_ = false;
    } else {
        ui_.Draw(view_);
    }
    const double now = Seconds();
    // Zero means no frame came before, so the first one records no time.
    if (lastRender_ > 0.0) inspector_.Record(static_cast<float>(now - lastRender_), drawCalls());
    lastRender_ = now;
}

}  // namespace longshot::window

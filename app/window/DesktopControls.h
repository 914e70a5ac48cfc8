#pragma once

#include <cstdint>

#include <glm/vec2.hpp>

#include "engine/input/InputFrame.h"

union SDL_Event;
struct SDL_Window;

namespace engine {
class Input;
}

namespace longshot::window {

// The engine key an SDL key code stands for, or Key::Count when the game
// has no use for it.
engine::Key KeyFor(int32_t sdlKeyCode);

// The keyboard, mouse and touch screen written into the world's input, the
// only input the kits read. The cursor is free until the game asks for it
// (a mission while the player aims, see Input::RequestCursorLock); then the
// window holds it and mouse moves turn the view. Escape (the pause key)
// lets it go at once; when the game stops asking it is let go too, and a
// click on open ground takes it back while the game still asks.
// Bindings: the input module's desktop set (left fire, right scope, R, G,
// C, Escape, Q/E, 1-9); the wheel goes to the input's wheel.
class DesktopControls {
public:
    // Degrees of view turned per pixel of mouse movement.
    static constexpr float kDegreesPerPixel = 0.12f;

    // `captureMouse` false keeps the cursor free for good (offscreen runs).
    void Attach(engine::Input& input, SDL_Window* window, bool captureMouse);

    // What one event does to the input. `overControl`: the pointer is on a
    // UI control, so a click there is the UI's and fires nothing.
    void Handle(const SDL_Event& event, bool overControl);
    // Lets every held key and button go (the window lost the focus).
    void ReleaseAll();

    bool aiming() const { return aiming_; }
    void SetAiming(bool on);
    // Once a frame, before the events: whether the game asks for the cursor
    // and whether the player can give it (the window has the focus and no
    // tool window wants the mouse). The cursor is taken when the ask begins
    // and let go when it ends.
    void FollowLockRequest(bool requested, bool allowed);

private:
    void Press(engine::Key key);
    void Release(engine::Key key);

    engine::Input* input_ = nullptr;
    SDL_Window* window_ = nullptr;
    bool capture_ = false;
    bool aiming_ = false;
    bool lockWanted_ = false;  // the game asks and the player can give the cursor
    uint64_t held_ = 0;        // keys this side has pressed and not yet released
};

}  // namespace longshot::window

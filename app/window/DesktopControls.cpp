/*
 * Turns SDL events into calls on the engine's input: key codes and buttons become engine keys,
 * mouse motion becomes a view turn or a pointer position, and fingers become touches. Attach has
 * to come first, since without an input events are dropped. Two flags steer the mouse: one says
 * the cursor is held now, the other that the game asks for it and may have it, and a click on open
 * ground turns the second into the first. A bit mask remembers what was pressed here, so that it
 * can all be let go at once.
 */
#include "app/window/DesktopControls.h"

#include <SDL.h>

#include "engine/input/Input.h"

namespace longshot::window {

using engine::Key;

// Letters and digits are mapped by their distance from the first one, so the engine's keys A to Z
// and Digit0 to Digit9 must stay in unbroken order: SDLK_c is two past SDLK_a and gives Key::A +
// 2.
Key KeyFor(int32_t code) {
    if (code >= SDLK_a && code <= SDLK_z)
        return static_cast<Key>(static_cast<int>(Key::A) + (code - SDLK_a));
    if (code >= SDLK_0 && code <= SDLK_9)
        return static_cast<Key>(static_cast<int>(Key::Digit0) + (code - SDLK_0));
    switch (code) {
        case SDLK_SPACE:
            return Key::Space;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return Key::Enter;
        case SDLK_ESCAPE:
            return Key::Escape;
        case SDLK_TAB:
            return Key::Tab;
        case SDLK_BACKSPACE:
            return Key::Backspace;
        case SDLK_LSHIFT:
        case SDLK_RSHIFT:
            return Key::Shift;
        case SDLK_LCTRL:
        case SDLK_RCTRL:
            return Key::Control;
        case SDLK_LALT:
        case SDLK_RALT:
            return Key::Alt;
        case SDLK_UP:
            return Key::Up;
        case SDLK_DOWN:
            return Key::Down;
        case SDLK_LEFT:
            return Key::Left;
        case SDLK_RIGHT:
            return Key::Right;
        default:
            return Key::Count;
    }
}

namespace {

Key ButtonKey(uint8_t button) {
    switch (button) {
        case SDL_BUTTON_LEFT:
            return Key::MouseLeft;
        case SDL_BUTTON_RIGHT:
            return Key::MouseRight;
        case SDL_BUTTON_MIDDLE:
            return Key::MouseMiddle;
        default:
            return Key::Count;
    }
}

// The mask has 64 bits, so a key's value must stay below 64.
uint64_t Bit(Key k) {
    return uint64_t{1} << static_cast<unsigned>(k);
}

}  // namespace

// Called again on each pump of events. With the same input it returns at once, so a new window or
// captureMouse value is taken up only together with a new input.
void DesktopControls::Attach(engine::Input& input, SDL_Window* window, bool captureMouse) {
    if (input_ == &input) return;
    // Comes before input_ changes, so the keys are let go on the input that saw them pressed.
    ReleaseAll();
    input_ = &input;
    window_ = window;
    capture_ = captureMouse;
    input.UseDesktopBindings();
    // Menus come first: the cursor starts free, so the first click works.
    lockWanted_ = false;
    SetAiming(false);
}

void DesktopControls::SetAiming(bool on) {
    // Without capture a wish to aim becomes a wish for a free cursor.
    const bool aim = on && capture_;
    if (aim == aiming_) return;
    aiming_ = aim;
    // A desktop without relative mouse support keeps the cursor; aiming then
    // has no mouse turn, but keys and clicks still work.
    SDL_SetRelativeMouseMode(aiming_ ? SDL_TRUE : SDL_FALSE);
}

// Takes the cursor only on the step from not wanted to wanted. If Escape frees it while the game
// still asks, the next frames see no such step and leave it free until a click takes it.
void DesktopControls::FollowLockRequest(bool requested, bool allowed) {
    const bool wanted = requested && allowed;
    if (wanted && !lockWanted_) SetAiming(true);
    if (!wanted) SetAiming(false);
    lockWanted_ = wanted;
}

void DesktopControls::Press(Key key) {
    if (!input_ || key == Key::Count) return;
    held_ |= Bit(key);
    input_->PressKey(key);
}

void DesktopControls::Release(Key key) {
    if (!input_ || key == Key::Count) return;
    held_ &= ~Bit(key);
    input_->ReleaseKey(key);
}

void DesktopControls::ReleaseAll() {
    if (!input_) return;
    // Only keys marked in held_ are released, so the input hears of no key that was not pressed
    // through here.
    for (int k = 0; k < static_cast<int>(Key::Count); ++k)
        if (held_ & Bit(static_cast<Key>(k))) input_->ReleaseKey(static_cast<Key>(k));
    held_ = 0;
}

void DesktopControls::Handle(const SDL_Event& event, bool overControl) {
    if (!input_) return;
    switch (event.type) {
        case SDL_KEYDOWN:
            // A key held down counts as one press, however often the system repeats it.
            if (event.key.repeat) break;
            Press(KeyFor(event.key.keysym.sym));
            // The pause panel wants the cursor.
            if (event.key.keysym.sym == SDLK_ESCAPE) SetAiming(false);
            break;
        case SDL_KEYUP:
            Release(KeyFor(event.key.keysym.sym));
            break;
        case SDL_MOUSEMOTION:
            if (aiming_) {
                // Relative motion: 50 pixels to the right turn the view by 6 degrees.
                input_->AddLook(static_cast<float>(event.motion.xrel) * kDegreesPerPixel,
                                static_cast<float>(event.motion.yrel) * kDegreesPerPixel);
            } else {
                input_->MovePointer(
                    {static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)});
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (!aiming_ && event.button.button == SDL_BUTTON_LEFT) {
                // A click on the UI is the UI's; on open ground it first
                // takes the cursor back to aim.
                if (overControl) break;
                if (capture_ && lockWanted_) {
                    SetAiming(true);
                    break;
                }
            }
            Press(ButtonKey(event.button.button));
            break;
        case SDL_MOUSEBUTTONUP:
            // Sent even when the press was swallowed by the UI or by taking the cursor; clearing a
            // bit that is not set changes nothing here.
            Release(ButtonKey(event.button.button));
            break;
        case SDL_MOUSEWHEEL:
            input_->AddWheel(event.wheel.preciseY != 0.0f ? event.wheel.preciseY
                                                          : static_cast<float>(event.wheel.y));
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            int w = 0, h = 0;
            // SDL gives finger positions as fractions of the window, so 0.5 across a 1280 pixel
            // drawable becomes 640.
            if (window_) SDL_GL_GetDrawableSize(window_, &w, &h);
            const glm::vec2 at{event.tfinger.x * static_cast<float>(w),
                               event.tfinger.y * static_cast<float>(h)};
            const auto id = static_cast<int32_t>(event.tfinger.fingerId);
            if (event.type == SDL_FINGERDOWN) input_->BeginTouch(id, at);
            if (event.type == SDL_FINGERMOTION) input_->MoveTouch(id, at);
            if (event.type == SDL_FINGERUP) input_->EndTouch(id, at);
            break;
        }
        default:
            break;
    }
}

}  // namespace longshot::window

#pragma once

#include <string>

#include <glm/vec2.hpp>

struct SDL_Window;
union SDL_Event;

namespace longshot::window {

// The desktop window and its OpenGL context.
class Window {
public:
    struct Options {
        int width = 1280;
        int height = 720;
        bool resizable = true;
        bool hidden = false;  // offscreen runs: nothing to show
        std::string title = "Longshot";
    };

    Window() = default;
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Opens the window with an OpenGL 3.3 core context. False with `error`
    // as one line naming what was asked for and what the driver offered.
    bool Open(const Options& options, std::string& error);
    void Close();
    bool isOpen() const { return window_ != nullptr; }

    // Size of what GL draws, in pixels.
    glm::ivec2 drawableSize() const;
    void SetSize(int width, int height);
    void ToggleFullscreen();
    void Swap();

    // Which video driver SDL runs on ("x11", "wayland", "offscreen", ...).
    std::string driver() const;
    // The GL version and renderer strings, for the first line.
    std::string glDescription() const;

    SDL_Window* sdlWindow() const { return window_; }

private:
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool fullscreen_ = false;
    bool sdlStarted_ = false;
};

// Whether a desktop is there to open a window on (an X or Wayland display,
// or a video driver chosen by hand).
bool DisplayAvailable();

// Makes SDL draw without a display (for screenshots and tests).
void UseOffscreenDriver();

}  // namespace longshot::window

/*
 * Opens an SDL window with an OpenGL context current on it, shows the frames drawn there and tears
 * both down again. Open starts SDL's video and event subsystems, sets the GL attributes, then
 * creates the window and its context, each step needing the one before; a failure after SDL has
 * started rolls back through Close. The two free functions work through environment variables, so
 * they belong before Open. A browser build asks for OpenGL ES instead and yields to the browser in
 * each Swap.
 */
#include "app/window/Window.h"

#include <SDL.h>

#include <cstdlib>

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>

#include <fmt/format.h>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace longshot::window {

namespace {

std::string GlString(GLenum name) {
    const auto* s = reinterpret_cast<const char*>(glGetString(name));
    // glGetString gives null when no context is current, and a std::string cannot be built from
    // null.
    return s ? s : "?";
}

// What a context made with no version asked for reports, to tell the
// player what the driver can do instead.
std::string WhatTheDriverOffers(SDL_Window* window) {
    // Drops the version and profile that Open asked for, since the probe would otherwise fail for
    // the same reason. Open sets its attributes again on each call, so nothing is lost.
    SDL_GL_ResetAttributes();
    SDL_GLContext probe = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!probe) return fmt::format("no OpenGL context at all ({})", SDL_GetError());
    // Creating the probe made it current, so these strings describe it; they must be copied out
    // before the context is deleted.
    std::string offered =
        fmt::format("OpenGL {} on {}", GlString(GL_VERSION), GlString(GL_RENDERER));
    SDL_GL_DeleteContext(probe);
    return offered;
}

#ifdef __EMSCRIPTEN__
// The browser shows a frame when the program gives it back the main thread;
// the game's loop sleeps here until the next animation frame.
EM_ASYNC_JS(void, WaitForAnimationFrame, (), {
    await new Promise(function(resolve) { requestAnimationFrame(function() { resolve(); }); });
});
#endif

}  // namespace

bool DisplayAvailable() {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    // A driver named by hand wins over the display variables, so this also returns true after
    // UseOffscreenDriver. A variable set to an empty string counts as unset throughout.
    if (driver && *driver) return true;
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (wayland && *wayland);
}

void UseOffscreenDriver() {
    // The 1 replaces a value already in the environment. SDL reads the variable when its video
    // subsystem starts, so a later call does not move an open window.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
}

Window::~Window() {
    Close();
}

bool Window::Open(const Options& options, std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = fmt::format("Cannot open a window: the video system did not start ({}).",
                            SDL_GetError());
        return false;
    }
    // Set once the subsystems run, so Close balances this start with exactly one quit; after a
    // failed start there is nothing to quit.
    sdlStarted_ = true;
#ifdef __EMSCRIPTEN__
    // The browser's WebGL 2 is OpenGL ES 3.0.
    std::string askedFor = "WebGL 2";
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
#else
    std::string askedFor = "OpenGL 3.3 core";
    const char* wanted = std::getenv("LONGSHOT_GL_VERSION");  // "major.minor", to try other drivers
    int major = 3, minor = 3;
    // Both numbers must parse for the text to change: "4.1" gives major 4, minor 1 and "OpenGL 4.1
    // core" in the error messages.
    if (wanted && std::sscanf(wanted, "%d.%d", &major, &minor) == 2)
        askedFor = fmt::format("OpenGL {}.{} core", major, minor);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, major);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, minor);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
#endif
    // SDL picks the window's pixel format from these attributes, so they have to be set before
    // SDL_CreateWindow.
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    // The stencil holds the scope's circle and the outlined bodies.
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (options.hidden) flags |= SDL_WINDOW_HIDDEN;
    window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                               SDL_WINDOWPOS_CENTERED, options.width, options.height, flags);
    if (!window_) {
        error = fmt::format("Cannot open a window of {}x{} with {}: {}.", options.width,
                            options.height, askedFor, SDL_GetError());
        Close();
        return false;
    }
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        // Copied first because the probe context makes further SDL calls, which can replace the
        // error text.
        const std::string why = SDL_GetError();
        error = fmt::format("Cannot make an {} context ({}); the driver offers {}.", askedFor, why,
                            WhatTheDriverOffers(window_));
        Close();
        return false;
    }
    SDL_GL_MakeCurrent(window_, context_);
    // Offscreen there is no screen to tear; a desktop gets vertical sync
    // when it offers it, and runs free otherwise.
    SDL_GL_SetSwapInterval(options.hidden ? 0 : 1);
    return true;
}

void Window::Close() {
    // Reverse order of creation: the context goes before its window, and both before the video
    // subsystem. Clearing each handle makes a second call, such as the destructor's after a failed
    // Open, do nothing.
    if (context_) SDL_GL_DeleteContext(context_);
    context_ = nullptr;
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
    if (sdlStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    sdlStarted_ = false;
}

glm::ivec2 Window::drawableSize() const {
    // Stays 0x0 without a window. On a high-DPI display the result can exceed the window's own
    // size: 1280x720 at a scale of 2 draws 2560x1440.
    int w = 0, h = 0;
    if (window_) SDL_GL_GetDrawableSize(window_, &w, &h);
    return {w, h};
}

void Window::SetSize(int width, int height) {
    if (window_) SDL_SetWindowSize(window_, width, height);
}

void Window::ToggleFullscreen() {
    if (!window_) return;
    fullscreen_ = !fullscreen_;
    // Desktop fullscreen keeps the display's resolution and stretches the window over it; 0 goes
    // back to windowed.
    SDL_SetWindowFullscreen(window_, fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

void Window::Swap() {
    if (window_) SDL_GL_SwapWindow(window_);
#ifdef __EMSCRIPTEN__
    WaitForAnimationFrame();
#endif
}

std::string Window::driver() const {
    const char* d = SDL_GetCurrentVideoDriver();
    return d ? d : "none";
}

std::string Window::glDescription() const {
    return fmt::format("OpenGL {} on {}", GlString(GL_VERSION), GlString(GL_RENDERER));
}

}  // namespace longshot::window

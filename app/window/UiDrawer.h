#pragma once

#include <functional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/render/RenderView.h"

struct ImFont;
struct ImGuiContext;

namespace longshot::window {

// Draws a view's UI list with Dear ImGui's draw lists: rectangles with
// their colour and fill, texts in a TrueType font at their size and
// alignment. It owns its ImGui context and needs a current GL context.
class UiDrawer {
public:
    UiDrawer() = default;
    ~UiDrawer();
    UiDrawer(const UiDrawer&) = delete;
    UiDrawer& operator=(const UiDrawer&) = delete;

    // Loads the font (the first of `fontFiles` that exists). Without one it
    // draws with ImGui's own small font and says so in `note`.
    bool Init(const std::vector<std::string>& fontFiles, std::string& note, std::string& error);
    // Where the mouse is for ImGui's own windows (the inspector).
    struct Pointer {
        glm::vec2 position{-1.0f, -1.0f};  // pixels, top-left origin
        bool down = false;
        float wheel = 0.0f;  // notches since the last frame
    };
    // Draws the view's UI, then `windows` (ImGui windows drawn over it, fed
    // `pointer`) in the same frame.
    void Draw(const engine::RenderView& view, const std::function<void()>& windows,
              const Pointer& pointer);
    void Draw(const engine::RenderView& view) { Draw(view, {}, Pointer()); }
    // ImGui's windows were under the mouse in the last frame drawn with them.
    bool windowsWantMouse() const { return wantsMouse_; }
    // A rectangle and a text once, before play.
    void WarmUp(glm::ivec2 size);
    int drawCalls() const { return drawCalls_; }
    // The font file in use, empty for the built-in one.
    const std::string& fontFile() const { return fontFile_; }

    // Where the game looks for its font: the Debian font package's files.
    static std::vector<std::string> DefaultFontFiles();

private:
    ImGuiContext* context_ = nullptr;
    ImFont* font_ = nullptr;
    ImFont* smallFont_ = nullptr;  // the inspector's text
    std::string fontFile_;
    int drawCalls_ = 0;
    bool backendReady_ = false;
    bool wantsMouse_ = false;
};

}  // namespace longshot::window

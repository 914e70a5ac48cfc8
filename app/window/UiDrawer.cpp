#include "app/window/UiDrawer.h"

#include <backends/imgui_impl_opengl3.h>
#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <filesystem>

namespace longshot::window {

namespace {

// Texts are rasterised once at this size and scaled to what each asks for.
constexpr float kFontPixels = 48.0f;

ImU32 Packed(const engine::Color& c) {
    return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, c.a));
}

}  // namespace

std::vector<std::string> UiDrawer::DefaultFontFiles() {
    return {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
            "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"};
}

UiDrawer::~UiDrawer() {
    if (!context_) return;
    ImGui::SetCurrentContext(context_);
    if (backendReady_) ImGui_ImplOpenGL3_Shutdown();
    ImGui::DestroyContext(context_);
}

bool UiDrawer::Init(const std::vector<std::string>& fontFiles, std::string& note,
                    std::string& error) {
    IMGUI_CHECKVERSION();
    context_ = ImGui::CreateContext();
    ImGui::SetCurrentContext(context_);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // nothing of ImGui's own is saved
    io.LogFilename = nullptr;
    for (const std::string& file : fontFiles) {
        std::error_code ec;
        if (!std::filesystem::is_regular_file(file, ec)) continue;
        ImFontConfig config;
        config.OversampleH = 2;
        font_ = io.Fonts->AddFontFromFileTTF(file.c_str(), kFontPixels, &config);
        if (font_) {
            fontFile_ = file;
            break;
        }
    }
    if (!font_) {
        note =
            "No TrueType font found (install fonts-dejavu-core); texts use a small built-in font.";
        ImFontConfig config;
        config.SizePixels = 13.0f;
        font_ = io.Fonts->AddFontDefault(&config);
    }
    if (!ImGui_ImplOpenGL3_Init("#version 330 core")) {
        error = "the UI drawing could not start on this OpenGL context";
        return false;
    }
    backendReady_ = true;
    return true;
}

void UiDrawer::WarmUp(glm::ivec2 size) {
    engine::RenderView view;
    view.screenSize = size;
    engine::UiItem rect;
    rect.max = {10, 10};
    view.ui.push_back(rect);
    engine::UiItem text = rect;
    text.kind = engine::UiItemKind::Text;
    text.text = "0";
    view.ui.push_back(text);
    Draw(view);
}

void UiDrawer::Draw(const engine::RenderView& view) {
    drawCalls_ = 0;
    if (!backendReady_) return;
    ImGui::SetCurrentContext(context_);
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(static_cast<float>(std::max(view.screenSize.x, 1)),
                            static_cast<float>(std::max(view.screenSize.y, 1)));
    io.DeltaTime = view.deltaTime > 0.0f ? view.deltaTime : 1.0f / 60.0f;
    ImGui_ImplOpenGL3_NewFrame();
    ImGui::NewFrame();
    ImDrawList* list = ImGui::GetBackgroundDrawList();
    for (const engine::UiItem& item : view.ui) {
        if (item.color.a <= 0.0f) continue;
        if (item.kind == engine::UiItemKind::Rect) {
            ImVec2 lo(item.min.x, item.min.y), hi(item.max.x, item.max.y);
            const float fill = std::clamp(item.fill, 0.0f, 1.0f);
            if (fill <= 0.0f) continue;
            if (fill < 1.0f) {
                if (item.fillVertical) {
                    const float h = (hi.y - lo.y) * fill;
                    // Screen y runs down: a fill from the bottom keeps the lower part.
                    if (item.fillFromEnd)
                        hi.y = lo.y + h;
                    else
                        lo.y = hi.y - h;
                } else {
                    const float w = (hi.x - lo.x) * fill;
                    if (item.fillFromEnd)
                        lo.x = hi.x - w;
                    else
                        hi.x = lo.x + w;
                }
            }
            list->AddRectFilled(lo, hi, Packed(item.color));
            continue;
        }
        const float size = std::max(item.fontSize, 1.0f);
        const float width = item.max.x - item.min.x;
        const char* begin = item.text.data();
        const char* end = begin + item.text.size();
        const ImVec2 extent =
            font_->CalcTextSizeA(size, FLT_MAX, width > 0.0f ? width : 0.0f, begin, end);
        const int a = static_cast<int>(item.alignment);
        const int column = a % 3, row = a / 3;  // left/centre/right, upper/middle/lower
        ImVec2 at(item.min.x, item.min.y);
        if (column == 1) at.x = (item.min.x + item.max.x - extent.x) * 0.5f;
        if (column == 2) at.x = item.max.x - extent.x;
        if (row == 1) at.y = (item.min.y + item.max.y - extent.y) * 0.5f;
        if (row == 2) at.y = item.max.y - extent.y;
        list->AddText(font_, size, at, Packed(item.color), begin, end, width > 0.0f ? width : 0.0f);
    }
    ImGui::Render();
    ImDrawData* data = ImGui::GetDrawData();
    for (int i = 0; i < data->CmdListsCount; ++i) drawCalls_ += data->CmdLists[i]->CmdBuffer.Size;
    ImGui_ImplOpenGL3_RenderDrawData(data);
}

}  // namespace longshot::window

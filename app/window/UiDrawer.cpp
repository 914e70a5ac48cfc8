#include "app/window/UiDrawer.h"

#include <backends/imgui_impl_opengl3.h>
#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <filesystem>

#include "app/window/ShaderSource.h"

namespace longshot::window {

namespace {

// Texts are rasterised once at this size and scaled to what each asks for.
constexpr float kFontPixels = 48.0f;
constexpr float kSmallFontPixels = 15.0f;

ImU32 Packed(const engine::Color& c) {
    return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, c.a));
}

// A scope's view: the colour everywhere outside a circle that fills the
// shorter side of the rectangle, a rim, and a thin reticle across the view.
// A pointer filling the rectangle, pointing up at roll 0 and turned
// counter-clockwise by `roll` degrees (screen y runs down).
void DrawArrow(ImDrawList& list, ImVec2 lo, ImVec2 hi, float roll, ImU32 color) {
    const ImVec2 c((lo.x + hi.x) * 0.5f, (lo.y + hi.y) * 0.5f);
    const float r = std::min(hi.x - lo.x, hi.y - lo.y) * 0.5f;
    const float a = roll * 0.017453293f;
    const ImVec2 dir(-std::sin(a), -std::cos(a)), side(std::cos(a), -std::sin(a));
    auto at = [&](float along, float across) {
        return ImVec2(c.x + dir.x * along * r + side.x * across * r,
                      c.y + dir.y * along * r + side.y * across * r);
    };
    list.AddTriangleFilled(at(1.0f, 0.0f), at(-0.6f, 0.8f), at(-0.6f, -0.8f), color);
}

void DrawScope(ImDrawList& list, ImVec2 lo, ImVec2 hi, ImU32 color) {
    const ImVec2 c((lo.x + hi.x) * 0.5f, (lo.y + hi.y) * 0.5f);
    const float r = std::min(hi.x - lo.x, hi.y - lo.y) * 0.47f;
    // Left and right of the circle's square, then quads from the circle out
    // to the square's edge, which tile the rest without overlapping.
    list.AddRectFilled(lo, ImVec2(c.x - r, hi.y), color);
    list.AddRectFilled(ImVec2(c.x + r, lo.y), hi, color);
    list.AddRectFilled(ImVec2(c.x - r, lo.y), ImVec2(c.x + r, c.y - r), color);
    list.AddRectFilled(ImVec2(c.x - r, c.y + r), ImVec2(c.x + r, hi.y), color);
    const ImDrawListFlags flags = list.Flags;
    list.Flags &= ~ImDrawListFlags_AntiAliasedFill;  // no seams between the quads
    constexpr int kSegments = 96;
    auto ring = [&](int i, float scale) {
        const float a = 6.2831853f * static_cast<float>(i) / kSegments;
        const float dx = std::cos(a), dy = std::sin(a);
        // On the circle (scale 0) or on its square (scale 1).
        const float reach =
            r * (1.0f + scale * (1.0f / std::max(std::fabs(dx), std::fabs(dy)) - 1.0f));
        return ImVec2(c.x + dx * reach, c.y + dy * reach);
    };
    for (int i = 0; i < kSegments; ++i)
        list.AddQuadFilled(ring(i, 0.0f), ring(i, 1.0f), ring(i + 1, 1.0f), ring(i + 1, 0.0f),
                           color);
    list.Flags = flags;
    const ImU32 ink = (color & IM_COL32_A_MASK) | IM_COL32(10, 10, 10, 0);
    list.AddCircle(c, r, ink, 96, std::max(2.0f, r * 0.02f));
    const float thin = std::max(1.0f, r * 0.006f), thick = std::max(2.0f, r * 0.02f);
    list.AddLine(ImVec2(c.x - r, c.y), ImVec2(c.x - r * 0.08f, c.y), ink, thin);
    list.AddLine(ImVec2(c.x + r * 0.08f, c.y), ImVec2(c.x + r, c.y), ink, thin);
    list.AddLine(ImVec2(c.x, c.y - r), ImVec2(c.x, c.y - r * 0.08f), ink, thin);
    list.AddLine(ImVec2(c.x, c.y + r * 0.08f), ImVec2(c.x, c.y + r), ink, thin);
    list.AddLine(ImVec2(c.x - r, c.y), ImVec2(c.x - r * 0.55f, c.y), ink, thick);
    list.AddLine(ImVec2(c.x + r * 0.55f, c.y), ImVec2(c.x + r, c.y), ink, thick);
    list.AddLine(ImVec2(c.x, c.y + r * 0.55f), ImVec2(c.x, c.y + r), ink, thick);
}

// An aiming cross: four arms from the rectangle's edges towards its centre,
// which stays open so the target shows, each with a dark edge that keeps it
// visible on a bright sky.
void DrawCrosshair(ImDrawList& list, ImVec2 lo, ImVec2 hi, ImU32 color) {
    const ImVec2 c((lo.x + hi.x) * 0.5f, (lo.y + hi.y) * 0.5f);
    const float reach = std::min(hi.x - lo.x, hi.y - lo.y) * 0.5f;
    const float gap = reach * 0.3f, half = std::max(1.0f, reach * 0.05f);
    const ImU32 edge = (color & IM_COL32_A_MASK) | IM_COL32(0, 0, 0, 0);
    for (int pass = 0; pass < 2; ++pass) {
        const float grow = pass == 0 ? 1.0f : 0.0f;
        const ImU32 ink = pass == 0 ? edge : color;
        auto arm = [&](ImVec2 a, ImVec2 b) {
            list.AddRectFilled(ImVec2(a.x - grow, a.y - grow), ImVec2(b.x + grow, b.y + grow), ink);
        };
        arm(ImVec2(c.x - reach + grow, c.y - half), ImVec2(c.x - gap, c.y + half));
        arm(ImVec2(c.x + gap, c.y - half), ImVec2(c.x + reach - grow, c.y + half));
        arm(ImVec2(c.x - half, c.y - reach + grow), ImVec2(c.x + half, c.y - gap));
        arm(ImVec2(c.x - half, c.y + gap), ImVec2(c.x + half, c.y + reach - grow));
    }
}

// A marksman's target for the kill count: a ring, a dot in the middle and
// four short ticks through the ring, all in the one colour.
void DrawTarget(ImDrawList& list, ImVec2 lo, ImVec2 hi, ImU32 color) {
    const ImVec2 c((lo.x + hi.x) * 0.5f, (lo.y + hi.y) * 0.5f);
    const float r = std::min(hi.x - lo.x, hi.y - lo.y) * 0.5f;
    const float ring = r * 0.68f, width = std::max(1.5f, r * 0.16f);
    list.AddCircle(c, ring, color, 48, width);
    list.AddCircleFilled(c, r * 0.2f, color, 24);
    const float inner = ring - r * 0.3f, outer = r;
    list.AddLine(ImVec2(c.x - outer, c.y), ImVec2(c.x - inner, c.y), color, width);
    list.AddLine(ImVec2(c.x + inner, c.y), ImVec2(c.x + outer, c.y), color, width);
    list.AddLine(ImVec2(c.x, c.y - outer), ImVec2(c.x, c.y - inner), color, width);
    list.AddLine(ImVec2(c.x, c.y + inner), ImVec2(c.x, c.y + outer), color, width);
}

// A coin for cash: a disc in the colour with a darker ring inside its rim.
void DrawCoin(ImDrawList& list, ImVec2 lo, ImVec2 hi, ImU32 color) {
    const ImVec2 c((lo.x + hi.x) * 0.5f, (lo.y + hi.y) * 0.5f);
    const float r = std::min(hi.x - lo.x, hi.y - lo.y) * 0.5f;
    list.AddCircleFilled(c, r, color, 32);
    const ImU32 a = color & IM_COL32_A_MASK;
    const auto darker = [&](int shift) { return ((color >> shift) & 0xFF) * 3 / 5; };
    const ImU32 rim = a | IM_COL32(darker(IM_COL32_R_SHIFT), darker(IM_COL32_G_SHIFT),
                                   darker(IM_COL32_B_SHIFT), 0);
    list.AddCircle(c, r * 0.68f, rim, 32, std::max(1.0f, r * 0.14f));
}

// A plain rectangle turned `roll` degrees counter-clockwise about the centre
// of `whole` (screen y runs down).
void DrawTurnedRect(ImDrawList& list, ImVec2 lo, ImVec2 hi, ImVec2 wholeLo, ImVec2 wholeHi,
                    float roll, ImU32 color) {
    const ImVec2 c((wholeLo.x + wholeHi.x) * 0.5f, (wholeLo.y + wholeHi.y) * 0.5f);
    const float a = roll * 0.017453293f, cs = std::cos(a), sn = std::sin(a);
    auto turned = [&](float x, float y) {
        const float dx = x - c.x, dy = y - c.y;
        return ImVec2(c.x + dx * cs + dy * sn, c.y - dx * sn + dy * cs);
    };
    list.AddQuadFilled(turned(lo.x, lo.y), turned(hi.x, lo.y), turned(hi.x, hi.y),
                       turned(lo.x, hi.y), color);
}

// Lines of `[begin, end)` wrapped to the width between x0 and x1, each
// centred (column 1) or put against x1 (column 2), from `top` down.
void DrawAlignedLines(ImDrawList& list, ImFont& font, float size, float top, float x0, float x1,
                      int column, ImU32 color, const char* begin, const char* end) {
    const float width = x1 - x0;
    const float scale = size / font.FontSize;
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    float y = top;
    const char* s = begin;
    while (s < end) {
        const char* hard = std::find(s, end, '\n');
        const char* line = width > 0.0f ? font.CalcWordWrapPositionA(scale, s, hard, width) : hard;
        if (line == s && s < hard) ++line;  // a word wider than the box still moves on
        const char* shown = line;
        while (shown > s && blank(shown[-1])) --shown;
        const float w = font.CalcTextSizeA(size, FLT_MAX, 0.0f, s, shown).x;
        const float x = column == 1 ? (x0 + x1 - w) * 0.5f : x1 - w;
        if (shown > s) list.AddText(&font, size, ImVec2(x, y), color, s, shown);
        y += size;
        s = line;
        while (s < hard && blank(*s)) ++s;
        if (s == hard && hard < end) ++s;  // past the line break
    }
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
            smallFont_ = io.Fonts->AddFontFromFileTTF(file.c_str(), kSmallFontPixels, &config);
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
    // ImGui's own windows use the small size.
    io.FontDefault = smallFont_ ? smallFont_ : font_;
    if (!ImGui_ImplOpenGL3_Init(ImGuiShaderVersion())) {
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

void UiDrawer::Draw(const engine::RenderView& view, const std::function<void()>& windows,
                    const Pointer& pointer) {
    drawCalls_ = 0;
    if (!backendReady_) return;
    ImGui::SetCurrentContext(context_);
    ImGuiIO& io = ImGui::GetIO();
    io.MousePos =
        windows ? ImVec2(pointer.position.x, pointer.position.y) : ImVec2(-FLT_MAX, -FLT_MAX);
    io.MouseDown[0] = windows && pointer.down;
    io.MouseWheel = windows ? pointer.wheel : 0.0f;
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
            if (item.sprite == "scope") {
                DrawScope(*list, lo, hi, Packed(item.color));
                continue;
            }
            if (item.sprite == "crosshair") {
                DrawCrosshair(*list, lo, hi, Packed(item.color));
                continue;
            }
            if (item.sprite == "target") {
                DrawTarget(*list, lo, hi, Packed(item.color));
                continue;
            }
            if (item.sprite == "arrow") {
                DrawArrow(*list, lo, hi, item.roll, Packed(item.color));
                continue;
            }
            if (item.sprite == "coin") {
                DrawCoin(*list, lo, hi, Packed(item.color));
                continue;
            }
            if (std::fmod(item.roll, 360.0f) != 0.0f) {
                DrawTurnedRect(*list, lo, hi, ImVec2(item.min.x, item.min.y),
                               ImVec2(item.max.x, item.max.y), item.roll, Packed(item.color));
                continue;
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
        if (row == 1) at.y = (item.min.y + item.max.y - extent.y) * 0.5f;
        if (row == 2) at.y = item.max.y - extent.y;
        if (column == 0) {
            list->AddText(font_, size, at, Packed(item.color), begin, end,
                          width > 0.0f ? width : 0.0f);
            continue;
        }
        // Centred and right-aligned texts place each wrapped line on its own.
        DrawAlignedLines(*list, *font_, size, at.y, item.min.x, item.max.x, column,
                         Packed(item.color), begin, end);
    }
    if (windows) windows();
    wantsMouse_ = windows && io.WantCaptureMouse;
    ImGui::Render();
    ImDrawData* data = ImGui::GetDrawData();
    for (int i = 0; i < data->CmdListsCount; ++i) drawCalls_ += data->CmdLists[i]->CmdBuffer.Size;
    ImGui_ImplOpenGL3_RenderDrawData(data);
}

}  // namespace longshot::window

/*
 * Swaps a shader's leading version line for the one the build's platform needs, chosen at compile
 * time.
 */
#include "app/window/ShaderSource.h"

#include <cstring>

namespace longshot::window {

namespace {

#ifdef __EMSCRIPTEN__
constexpr const char* kHeader =
    "#version 300 es\n"
    "precision highp float;\n"
    "precision highp int;\n"
    "precision highp sampler2D;\n"
    "precision highp sampler2DShadow;\n";
constexpr const char* kImGuiVersion = "#version 300 es";
#else
constexpr const char* kHeader = "#version 330 core\n";
constexpr const char* kImGuiVersion = "#version 330 core";
#endif

}  // namespace

std::string ShaderForThisContext(const char* source) {
    const char* body = source;
    if (std::strncmp(source, "#version", 8) == 0) {
        const char* end = std::strchr(source, '\n');
        // Text after the old line's newline is kept. A lone version line without a newline leaves
        // an empty body, and a source without one is kept whole.
        body = end ? end + 1 : source + std::strlen(source);
    }
    return std::string(kHeader) + body;
}

const char* ImGuiShaderVersion() {
    return kImGuiVersion;
}

}  // namespace longshot::window

#pragma once

#include <string>

namespace longshot::window {

// One GLSL source serves the desktop's OpenGL 3.3 and the browser's WebGL 2:
// every shader is written with the first line "#version 330 core" and a body
// both languages take; this puts the running context's own first lines in
// its place.
std::string ShaderForThisContext(const char* source);

// The first line ImGui's renderer is given for its own shaders.
const char* ImGuiShaderVersion();

}  // namespace longshot::window

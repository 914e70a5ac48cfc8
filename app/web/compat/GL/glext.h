// The window's OpenGL calls, on the browser's WebGL 2 (OpenGL ES 3.0).
#pragma once

#include <GLES3/gl3.h>
#include <GLES2/gl2ext.h>

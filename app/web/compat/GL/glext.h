// The window's OpenGL calls, on the browser's WebGL 2 (OpenGL ES 3.0).
#pragma once

#include <GLES3/gl3.h>
#include <GLES2/gl2ext.h>

// Desktop names WebGL 2 lacks, for code the window skips in the browser
// (GlRenderer counts scene samples only where the query exists).
#ifndef GL_SAMPLES_PASSED
#define GL_SAMPLES_PASSED 0x8914
#endif
inline void glGetQueryObjectui64v(GLuint id, GLenum name, GLuint64* value) {
    GLuint v = 0;
    glGetQueryObjectuiv(id, name, &v);
    *value = v;
}

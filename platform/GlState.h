#pragma once
// The GL state that the device layer's own drawing over a frame (a movie's picture, the letterboxed window)
// changes, read before it draws and put back after, so the engine's renderer, which remembers its state between
// frames, is not disturbed. Main thread only, with a GL context current.

#include <GLES2/gl2.h>

namespace Platform {

struct SavedGlState {
    struct Attribute {
        GLint enabled, size, type, normalized, stride, buffer;
        void* pointer;
    };

    GLint program, activeTexture, texture, arrayBuffer, framebuffer, viewport[4], unpackAlignment;
    GLfloat clearColor[4];
    GLboolean scissor, blend, depth, cull, stencil;
    GLboolean colorMask[4];
    Attribute attributes[3];

    // Reads the state (and leaves texture unit 0 active).
    void Read();
    void Restore() const;
};

// Compiles and links a program of a vertex and a fragment shader with attribute 0 bound to position and 1 to
// uv; 0 when either fails.
GLuint BuildProgram(const char* vertexSource, const char* fragmentSource, const char* position, const char* uv);

} // namespace Platform

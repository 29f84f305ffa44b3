#pragma once
// Shows a frame drawn at the game's screen size in a window of another size (full screen): the engine draws
// into the bottom-left corner of the window's buffer as if it were its whole screen; just before the swap the
// scaler copies that corner into a texture, paints the buffer black and draws the copy back letterboxed over
// it, shape kept. Every piece of GL state it changes is put back (GlState.h).
//
// Main thread only, with the window's GL context current. GL objects are made again when the current context
// is another one than before.

#include "platform/Letterbox.h"

#include <EGL/egl.h>
#include <GLES2/gl2.h>

namespace Platform {

class FrameScaler {
public:
    FrameScaler() = default;
    ~FrameScaler();
    FrameScaler(const FrameScaler&) = delete;
    FrameScaler& operator=(const FrameScaler&) = delete;

    // Scales the game's frame (gameWidth x gameHeight at the buffer's bottom left) over the whole buffer of
    // width x height, or into the framebuffer `target` of that size (a window that reads its frames back draws
    // them off-screen at the game's size). False when it cannot (no context, no shader, a buffer smaller than the
    // frame): the frame then stays as the engine drew it.
    bool Present(int gameWidth, int gameHeight, int width, int height, GLuint target = 0);

private:
    bool EnsureObjects();

    EGLContext context = EGL_NO_CONTEXT;
    GLuint program = 0;
    GLuint texture = 0;
    GLint samplerLocation = -1;
    int textureWidth = 0;
    int textureHeight = 0;
    bool reported = false;
};

} // namespace Platform

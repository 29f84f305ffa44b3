/*
 * Enlarges a frame by copying it from the default framebuffer into a texture and drawing that as
 * one letterboxed quad. Present saves the GL state, has EnsureObjects supply the program and
 * texture for the current context, copies, draws and restores. The texture's size is remembered so
 * that its storage is allocated only when the frame size changes or a copy failed. Both kinds of
 * failure share one flag, so at most one of them is logged per object.
 */
#include "platform/FrameScaler.h"

#include "platform/GlState.h"
#include "platform/Log.h"

namespace Platform {
namespace {

const char* const kVertexShader = "attribute vec2 framePosition;\n"
                                  "attribute vec2 frameUv;\n"
                                  "varying vec2 uv;\n"
                                  "void main() { uv = frameUv; gl_Position = vec4(framePosition, 0.0, 1.0); }\n";
// Alpha is written as 1 because the copy holds colour only.
const char* const kFragmentShader = "precision mediump float;\n"
                                    "varying vec2 uv;\n"
                                    "uniform sampler2D frame;\n"
                                    "void main() { gl_FragColor = vec4(texture2D(frame, uv).rgb, 1.0); }\n";

} // namespace

FrameScaler::~FrameScaler() {
    // GL names mean something only in their own context; with another one current, deleting them
    // could hit unrelated objects.
    if (context != EGL_NO_CONTEXT && eglGetCurrentContext() == context) {
        if (program)
            glDeleteProgram(program);
        if (texture)
            glDeleteTextures(1, &texture);
    }
}

bool FrameScaler::EnsureObjects() {
    EGLContext current = eglGetCurrentContext();
    if (current == EGL_NO_CONTEXT)
        return false;
    if (current != context) {
        // Objects of a context that is gone went with it.
        program = texture = 0;
        // A zero size makes the next Present allocate storage and set the filters again for the
        // new texture.
        textureWidth = textureHeight = 0;
        context = current;
    }
    if (program && texture)
        return true;
    // The program may already exist here if only the texture could not be made last time.
    if (!program)
        program = BuildProgram(kVertexShader, kFragmentShader, "framePosition", "frameUv");
    if (!program) {
        if (!reported)
            Platform::Log("platform: the full-screen shader cannot be built; the game stays in its corner");
        reported = true;
        return false;
    }
    samplerLocation = glGetUniformLocation(program, "frame");
    glGenTextures(1, &texture);
    return texture != 0;
}

bool FrameScaler::Present(int gameWidth, int gameHeight, int width, int height, GLuint target) {
    if (gameWidth <= 0 || gameHeight <= 0 || width < gameWidth || height < gameHeight)
        return false;
    if (eglGetCurrentContext() == EGL_NO_CONTEXT)
        return false;
    // Read also leaves texture unit 0 active, which the binds below and the sampler value 0 rely
    // on.
    SavedGlState saved;
    saved.Read();
    bool ok = EnsureObjects();
    if (ok) {
        // The frame is always read from the default framebuffer, even when it is drawn into
        // target.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glBindTexture(GL_TEXTURE_2D, texture);
        if (textureWidth != gameWidth || textureHeight != gameHeight) {
            // The default minifying filter needs mipmaps, and OpenGL ES 2 samples textures whose
            // sides are not powers of two only with clamped edges.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            // RGB: a window's buffer usually has no alpha, and a copy may not ask for more than it has.
            glCopyTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 0, 0, gameWidth, gameHeight, 0);
            textureWidth = gameWidth;
            textureHeight = gameHeight;
        } else {
            glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, gameWidth, gameHeight);
        }
        ok = glGetError() == GL_NO_ERROR;
        if (!ok) {
            // The texture's contents are in doubt now, so the next call allocates it anew.
            textureWidth = textureHeight = 0;
            if (!reported)
                Platform::Log("platform: the frame cannot be copied for the full screen; it stays in its corner");
            reported = true;
        }
    }
    if (ok) {
        glBindFramebuffer(GL_FRAMEBUFFER, target);
        // Scissor and colour mask also limit glClear, so they are reset before the buffer is
        // painted black.
        glDisable(GL_SCISSOR_TEST);
        glDisable(GL_BLEND);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glDisable(GL_STENCIL_TEST);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glViewport(0, 0, width, height);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        // The letterbox counts rows from the top, GL from the bottom.
        Letterbox box = Letterbox::Fit(gameWidth, gameHeight, width, height);
        // In a buffer 1080 high, a box at y 100 with height 800 gets the GL y 1080 - 100 - 800 =
        // 180.
        glViewport(box.x, height - box.y - box.height, box.width, box.height);
        static const GLfloat positions[] = {-1, -1, 1, -1, -1, 1, 1, 1};
        static const GLfloat uvs[] = {0, 0, 1, 0, 0, 1, 1, 1}; // the copy's first row is the frame's bottom row
        glUseProgram(program);
        glUniform1i(samplerLocation, 0);
        // With no buffer bound, the pointers below are read as addresses in client memory;
        // otherwise they would be offsets into the engine's buffer.
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, positions);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 0, uvs);
        glEnableVertexAttribArray(0);
        glEnableVertexAttribArray(1);
        glDisableVertexAttribArray(2);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    }
    saved.Restore();
    return ok;
}

} // namespace Platform

/*
 * Shows movie pictures through one texture and one small shader program. SetPicture uploads a
 * picture and remembers its size; Draw then paints the buffer black and puts the texture into the
 * letterbox. Both go through EnsureObjects, which makes the GL objects when they are missing or
 * the context has changed, and both save the GL state first and restore it last. The texture size
 * and the picture size are kept apart: they differ when the texture no longer holds the current
 * picture.
 */
#include "platform/movie/MovieOverlay.h"

#include "platform/GlState.h"
#include "platform/Letterbox.h"
#include "platform/Log.h"

#include <algorithm>

namespace Platform {
namespace {

const char* const kVertexShader = "attribute vec2 moviePosition;\n"
                                  "attribute vec2 movieUv;\n"
                                  "varying vec2 uv;\n"
                                  "void main() { uv = movieUv; gl_Position = vec4(moviePosition, 0.0, 1.0); }\n";
// Alpha is fixed at 1, so the picture covers the buffer whatever alpha the decoded data carries.
const char* const kFragmentShader = "precision mediump float;\n"
                                    "varying vec2 uv;\n"
                                    "uniform sampler2D picture;\n"
                                    "void main() { gl_FragColor = vec4(texture2D(picture, uv).rgb, 1.0); }\n";

} // namespace

// The names are valid only in the context they were made in; with another one current, deleting
// them could hit foreign objects of the same number.
MovieOverlay::~MovieOverlay() {
    if (context != EGL_NO_CONTEXT && eglGetCurrentContext() == context)
        ReleaseObjects();
}

void MovieOverlay::Letterbox(int pw, int ph, int width, int height, int& x, int& y, int& w, int& h) {
    Platform::Letterbox box = Platform::Letterbox::Fit(pw, ph, width, height);
    x = box.x;
    y = box.y;
    w = box.width;
    h = box.height;
}

void MovieOverlay::ReleaseObjects() {
    if (program)
        glDeleteProgram(program);
    if (texture)
        glDeleteTextures(1, &texture);
    program = texture = 0;
    textureWidth = textureHeight = 0;
}

// Needs a current context. A new context resets the texture size too, which makes the next
// SetPicture allocate storage again.
bool MovieOverlay::EnsureObjects() {
    EGLContext current = eglGetCurrentContext();
    if (current == EGL_NO_CONTEXT)
        return false;
    if (current != context) {
        // Objects of a context that is gone cannot be deleted; they went with it.
        program = texture = 0;
        textureWidth = textureHeight = 0;
        context = current;
    }
    if (program && texture)
        return true;
    // Draw feeds positions through attribute 0 and texture coordinates through attribute 1, so the
    // order of these two names matters.
    program = BuildProgram(kVertexShader, kFragmentShader, "moviePosition", "movieUv");
    if (!program) {
        Platform::Log("movie: the picture shader cannot be built");
        return false;
    }
    samplerLocation = glGetUniformLocation(program, "picture");
    glGenTextures(1, &texture);
    return texture != 0;
}

bool MovieOverlay::SetPicture(const MovieVideoFrame& picture) {
    // GL reads width * height * 4 bytes from the buffer without knowing its length; 640x360 must
    // come with exactly 921600.
    if (picture.width <= 0 || picture.height <= 0 ||
        picture.rgba.size() != std::size_t(picture.width) * std::size_t(picture.height) * 4)
        return false;
    SavedGlState saved;
    saved.Read();
    bool ok = EnsureObjects();
    if (ok) {
        glBindTexture(GL_TEXTURE_2D, texture);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        if (picture.width != textureWidth || picture.height != textureHeight) {
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            // OpenGL ES 2 samples textures whose sides are not powers of two only with clamped
            // edges and without mipmaps, hence these settings.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, picture.width, picture.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         picture.rgba.data());
            textureWidth = picture.width;
            textureHeight = picture.height;
        } else {
            // Same size as before: the existing storage is overwritten instead of allocated anew.
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, picture.width, picture.height, GL_RGBA, GL_UNSIGNED_BYTE,
                            picture.rgba.data());
        }
        ok = glGetError() == GL_NO_ERROR;
        if (!ok)
            textureWidth = textureHeight = 0;
    }
    saved.Restore();
    if (ok) {
        pictureWidth = picture.width;
        pictureHeight = picture.height;
    }
    return ok;
}

void MovieOverlay::Draw(int width, int height) {
    // Before the first picture the frame under the movie stays as the job drew it while the movie decodes.
    if (pictureWidth <= 0 || width <= 0 || height <= 0 || eglGetCurrentContext() == EGL_NO_CONTEXT)
        return;
    SavedGlState saved;
    saved.Read();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Scissor and colour mask also limit glClear, so both are reset before the buffer is
    // blackened.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_STENCIL_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glViewport(0, 0, width, height);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // After a context change the new texture is empty and its width 0, so the buffer stays black
    // until the next SetPicture.
    bool ready = pictureWidth > 0 && EnsureObjects() && textureWidth == pictureWidth;
    if (ready) {
        int x, y, w, h;
        Letterbox(pictureWidth, pictureHeight, width, height, x, y, w, h);
        glViewport(x, y, w, h);
        static const GLfloat positions[] = {-1, -1, 1, -1, -1, 1, 1, 1};
        // The first uploaded row lies at v = 0, so the lower corners take v = 1 and the upper ones
        // v = 0; otherwise the picture would stand on its head.
        static const GLfloat uvs[] = {0, 1, 1, 1, 0, 0, 1, 0}; // the picture's top row is first
        glUseProgram(program);
        glUniform1i(samplerLocation, 0);
        glBindTexture(GL_TEXTURE_2D, texture);
        // With a buffer bound, the pointers below would be read as offsets into it.
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, positions);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 0, uvs);
        glEnableVertexAttribArray(0);
        glEnableVertexAttribArray(1);
        glDisableVertexAttribArray(2);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    }
    saved.Restore();
}

} // namespace Platform

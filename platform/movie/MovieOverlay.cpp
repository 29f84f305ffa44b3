#include "platform/movie/MovieOverlay.h"

#include "engine/base/Console.h"

#include <algorithm>

namespace Platform {
namespace {

const char* const kVertexShader = "attribute vec2 moviePosition;\n"
                                  "attribute vec2 movieUv;\n"
                                  "varying vec2 uv;\n"
                                  "void main() { uv = movieUv; gl_Position = vec4(moviePosition, 0.0, 1.0); }\n";
const char* const kFragmentShader = "precision mediump float;\n"
                                    "varying vec2 uv;\n"
                                    "uniform sampler2D picture;\n"
                                    "void main() { gl_FragColor = vec4(texture2D(picture, uv).rgb, 1.0); }\n";

GLuint Compile(GLenum type, const char* source) {
    GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// What the overlay changes, read before and put back after.
struct SavedAttribute {
    GLint enabled, size, type, normalized, stride, buffer;
    void* pointer;
};

struct SavedState {
    GLint program, activeTexture, texture, arrayBuffer, framebuffer, viewport[4], unpackAlignment;
    GLfloat clearColor[4];
    GLboolean scissor, blend, depth, cull, stencil;
    GLboolean colorMask[4];
    SavedAttribute attributes[3];

    void Read() {
        glGetIntegerv(GL_CURRENT_PROGRAM, &program);
        glGetIntegerv(GL_ACTIVE_TEXTURE, &activeTexture);
        glActiveTexture(GL_TEXTURE0);
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
        glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &arrayBuffer);
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
        glGetIntegerv(GL_VIEWPORT, viewport);
        glGetIntegerv(GL_UNPACK_ALIGNMENT, &unpackAlignment);
        glGetFloatv(GL_COLOR_CLEAR_VALUE, clearColor);
        glGetBooleanv(GL_COLOR_WRITEMASK, colorMask);
        scissor = glIsEnabled(GL_SCISSOR_TEST);
        blend = glIsEnabled(GL_BLEND);
        depth = glIsEnabled(GL_DEPTH_TEST);
        cull = glIsEnabled(GL_CULL_FACE);
        stencil = glIsEnabled(GL_STENCIL_TEST);
        for (GLuint i = 0; i < 3; ++i) {
            SavedAttribute& a = attributes[i];
            glGetVertexAttribiv(i, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &a.enabled);
            glGetVertexAttribiv(i, GL_VERTEX_ATTRIB_ARRAY_SIZE, &a.size);
            glGetVertexAttribiv(i, GL_VERTEX_ATTRIB_ARRAY_TYPE, &a.type);
            glGetVertexAttribiv(i, GL_VERTEX_ATTRIB_ARRAY_NORMALIZED, &a.normalized);
            glGetVertexAttribiv(i, GL_VERTEX_ATTRIB_ARRAY_STRIDE, &a.stride);
            glGetVertexAttribiv(i, GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING, &a.buffer);
            glGetVertexAttribPointerv(i, GL_VERTEX_ATTRIB_ARRAY_POINTER, &a.pointer);
        }
    }

    static void Set(GLenum capability, GLboolean on) {
        if (on)
            glEnable(capability);
        else
            glDisable(capability);
    }

    void Restore() const {
        for (GLuint i = 0; i < 3; ++i) {
            const SavedAttribute& a = attributes[i];
            glBindBuffer(GL_ARRAY_BUFFER, GLuint(a.buffer));
            glVertexAttribPointer(i, a.size, GLenum(a.type), GLboolean(a.normalized), a.stride, a.pointer);
            if (a.enabled)
                glEnableVertexAttribArray(i);
            else
                glDisableVertexAttribArray(i);
        }
        glBindBuffer(GL_ARRAY_BUFFER, GLuint(arrayBuffer));
        glUseProgram(GLuint(program));
        glBindTexture(GL_TEXTURE_2D, GLuint(texture));
        glActiveTexture(GLenum(activeTexture));
        glBindFramebuffer(GL_FRAMEBUFFER, GLuint(framebuffer));
        glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
        glPixelStorei(GL_UNPACK_ALIGNMENT, unpackAlignment);
        glClearColor(clearColor[0], clearColor[1], clearColor[2], clearColor[3]);
        glColorMask(colorMask[0], colorMask[1], colorMask[2], colorMask[3]);
        Set(GL_SCISSOR_TEST, scissor);
        Set(GL_BLEND, blend);
        Set(GL_DEPTH_TEST, depth);
        Set(GL_CULL_FACE, cull);
        Set(GL_STENCIL_TEST, stencil);
    }
};

} // namespace

MovieOverlay::~MovieOverlay() {
    if (context != EGL_NO_CONTEXT && eglGetCurrentContext() == context)
        ReleaseObjects();
}

void MovieOverlay::Letterbox(int pw, int ph, int width, int height, int& x, int& y, int& w, int& h) {
    x = y = 0;
    w = width;
    h = height;
    if (pw <= 0 || ph <= 0 || width <= 0 || height <= 0)
        return;
    // Compare pw/ph with width/height without rounding: whichever side is the tighter one fills the buffer.
    if (std::int64_t(pw) * height > std::int64_t(ph) * width) {
        h = int(std::int64_t(width) * ph / pw);
        y = (height - h) / 2;
    } else {
        w = int(std::int64_t(height) * pw / ph);
        x = (width - w) / 2;
    }
}

void MovieOverlay::ReleaseObjects() {
    if (program)
        glDeleteProgram(program);
    if (texture)
        glDeleteTextures(1, &texture);
    program = texture = 0;
    textureWidth = textureHeight = 0;
}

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
    GLuint vertex = Compile(GL_VERTEX_SHADER, kVertexShader);
    GLuint fragment = Compile(GL_FRAGMENT_SHADER, kFragmentShader);
    if (vertex && fragment) {
        program = glCreateProgram();
        glAttachShader(program, vertex);
        glAttachShader(program, fragment);
        glBindAttribLocation(program, 0, "moviePosition");
        glBindAttribLocation(program, 1, "movieUv");
        glLinkProgram(program);
        GLint linked = GL_FALSE;
        glGetProgramiv(program, GL_LINK_STATUS, &linked);
        if (linked != GL_TRUE) {
            glDeleteProgram(program);
            program = 0;
        }
    }
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    if (!program) {
        Vorn::ConsolePrint("movie: the picture shader cannot be built");
        return false;
    }
    samplerLocation = glGetUniformLocation(program, "picture");
    glGenTextures(1, &texture);
    return texture != 0;
}

bool MovieOverlay::SetPicture(const MovieVideoFrame& picture) {
    if (picture.width <= 0 || picture.height <= 0 ||
        picture.rgba.size() != std::size_t(picture.width) * std::size_t(picture.height) * 4)
        return false;
    SavedState saved;
    saved.Read();
    bool ok = EnsureObjects();
    if (ok) {
        glBindTexture(GL_TEXTURE_2D, texture);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        if (picture.width != textureWidth || picture.height != textureHeight) {
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, picture.width, picture.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         picture.rgba.data());
            textureWidth = picture.width;
            textureHeight = picture.height;
        } else {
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
    if (width <= 0 || height <= 0 || eglGetCurrentContext() == EGL_NO_CONTEXT)
        return;
    SavedState saved;
    saved.Read();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_STENCIL_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glViewport(0, 0, width, height);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    bool ready = pictureWidth > 0 && EnsureObjects() && textureWidth == pictureWidth;
    if (ready) {
        int x, y, w, h;
        Letterbox(pictureWidth, pictureHeight, width, height, x, y, w, h);
        glViewport(x, y, w, h);
        static const GLfloat positions[] = {-1, -1, 1, -1, -1, 1, 1, 1};
        static const GLfloat uvs[] = {0, 1, 1, 1, 0, 0, 1, 0}; // the picture's top row is first
        glUseProgram(program);
        glUniform1i(samplerLocation, 0);
        glBindTexture(GL_TEXTURE_2D, texture);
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

#pragma once
// Shared pieces of the graphics tests: a fixture with a real GLES2 context and the GL layer started, a
// recording GL table that counts the calls tests care about, and pixel read-back helpers.

#include "tests/support/GLTestContext.h"

#include "engine/graphics/GLFunctions.h"
#include "engine/graphics/OpenGL.h"
#include "engine/graphics/batcher/Batcher.h"
#include "engine/graphics/batcher/OpenGLBatcher.h"
#include "engine/graphics/pixeldata/PixelDataGL.h"

#include <GLES2/gl2.h>

#include <cstdint>
#include <vector>

namespace VornTest {

// Counts of recorded calls; reset by Record().
struct GLRecord {
    int drawCalls = 0;
    std::vector<int> drawCounts;     // index count of each glDrawElements
    std::vector<GLenum> drawModes;
    int createPrograms = 0;
    int uniformLookups = 0;
    int viewports = 0;
    int clears = 0;
    GLenum blendSrc = 0, blendDst = 0;
    int blendEnables = 0, blendDisables = 0;
    std::vector<std::vector<uint16_t>> drawIndices; // client-array draws only
};

inline GLRecord g_record;
inline Vorn::GLFunctions g_forward; // what the recorder calls through

// Installs the recorder on top of the current table (real or null).
inline bool g_recording = false;

// Installs the recorder on top of the current table (real or null); when it is installed already, only the
// counts start again.
inline void Record() {
    g_record = GLRecord();
    if (g_recording)
        return;
    g_recording = true;
    g_forward = Vorn::g_gl;
    Vorn::g_gl.DrawElements = [](GLenum mode, GLsizei count, GLenum type, const void* ptr) {
        ++g_record.drawCalls;
        g_record.drawCounts.push_back(count);
        g_record.drawModes.push_back(mode);
        if (ptr)
            g_record.drawIndices.emplace_back(static_cast<const uint16_t*>(ptr),
                                              static_cast<const uint16_t*>(ptr) + count);
        g_forward.DrawElements(mode, count, type, ptr);
    };
    Vorn::g_gl.CreateProgram = []() -> GLuint {
        ++g_record.createPrograms;
        return g_forward.CreateProgram();
    };
    Vorn::g_gl.GetUniformLocation = [](GLuint p, const GLchar* n) -> GLint {
        ++g_record.uniformLookups;
        return g_forward.GetUniformLocation(p, n);
    };
    Vorn::g_gl.Viewport = [](GLint x, GLint y, GLsizei w, GLsizei h) {
        ++g_record.viewports;
        g_forward.Viewport(x, y, w, h);
    };
    Vorn::g_gl.Clear = [](GLbitfield m) {
        ++g_record.clears;
        g_forward.Clear(m);
    };
    Vorn::g_gl.BlendFunc = [](GLenum s, GLenum d) {
        g_record.blendSrc = s;
        g_record.blendDst = d;
        g_forward.BlendFunc(s, d);
    };
    Vorn::g_gl.Enable = [](GLenum c) {
        if (c == GL_BLEND)
            ++g_record.blendEnables;
        g_forward.Enable(c);
    };
    Vorn::g_gl.Disable = [](GLenum c) {
        if (c == GL_BLEND)
            ++g_record.blendDisables;
        g_forward.Disable(c);
    };
}

inline void StopRecording() {
    if (g_recording)
        Vorn::g_gl = g_forward;
    g_recording = false;
}

// A real context with the GL layer started (capabilities probed, batcher made) and shut down afterwards.
class GraphicsTest : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        if (IsSkipped())
            return;
        StopRecording();
        Vorn::SetRealGL();
        Vorn::OpenGL::Init();
    }
    void TearDown() override {
        if (gl) {
            StopRecording();
            Vorn::SetRealGL();
            Vorn::OpenGL::Shutdown();
        }
        GLTest::TearDown();
    }
    Vorn::OpenGLBatcher* Batcher() { return static_cast<Vorn::OpenGLBatcher*>(Vorn::g_batcher.Get()); }
};

// Reads the pixels of a texture target through its framebuffer: w x h RGBA, row 0 = image row 0.
inline std::vector<uint8_t> ReadTarget(Vorn::PixelDataGL* target, int w, int h) {
    if (Vorn::g_batcher)
        Vorn::g_batcher->Flush();
    glBindFramebuffer(GL_FRAMEBUFFER, target->framebuffer);
    std::vector<uint8_t> pixels = ReadPixels(0, 0, w, h);
    return pixels;
}

// Draws a texture 1:1 into a fresh RGBA framebuffer with a pass-through program (no batcher) and reads it back,
// so an upload can be checked texel for texel. alphaToAll copies the sampled alpha into every channel (A8).
inline std::vector<uint8_t> ReadTexture(GLuint texture, int w, int h, bool alphaToAll = false) {
    const char* vs = "attribute vec2 p; varying mediump vec2 t; void main(){ t = p * 0.5 + 0.5; "
                     "gl_Position = vec4(p, 0.0, 1.0); }";
    const char* fsRgba = "varying mediump vec2 t; uniform sampler2D s; void main(){ gl_FragColor = texture2D(s, t); }";
    const char* fsAlpha = "varying mediump vec2 t; uniform sampler2D s; void main(){ "
                          "gl_FragColor = vec4(texture2D(s, t).a); }";
    auto compile = [](GLenum stage, const char* text) {
        GLuint s = glCreateShader(stage);
        glShaderSource(s, 1, &text, nullptr);
        glCompileShader(s);
        return s;
    };
    GLuint v = compile(GL_VERTEX_SHADER, vs), f = compile(GL_FRAGMENT_SHADER, alphaToAll ? fsAlpha : fsRgba);
    GLuint prog = glCreateProgram();
    glAttachShader(prog, v);
    glAttachShader(prog, f);
    glBindAttribLocation(prog, 5, "p");
    glLinkProgram(prog);

    GLuint colour = 0, fbo = 0;
    glGenTextures(1, &colour);
    glBindTexture(GL_TEXTURE_2D, colour);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour, 0);

    GLint oldBuffer = 0;
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &oldBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glViewport(0, 0, w, h);
    glUseProgram(prog);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    glUniform1i(glGetUniformLocation(prog, "s"), 0);
    const float quad[] = {-1, -1, 1, -1, 1, 1, -1, -1, 1, 1, -1, 1};
    for (GLuint i = 0; i < 3; ++i)
        glDisableVertexAttribArray(i); // the batcher's arrays must not be fetched by this draw
    glEnableVertexAttribArray(5);
    glVertexAttribPointer(5, 2, GL_FLOAT, GL_FALSE, 0, quad);
    glDrawArrays(GL_TRIANGLES, 0, 6);
    glDisableVertexAttribArray(5);
    for (GLuint i = 0; i < 3; ++i)
        glEnableVertexAttribArray(i);
    std::vector<uint8_t> pixels = ReadPixels(0, 0, w, h);

    glBindBuffer(GL_ARRAY_BUFFER, GLuint(oldBuffer));
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &fbo);
    glDeleteTextures(1, &colour);
    glDeleteProgram(prog);
    glDeleteShader(v);
    glDeleteShader(f);
    glEnable(GL_SCISSOR_TEST);
    return pixels;
}

inline Vorn::Vertex V(float x, float y, float u = 0, float v = 0, uint8_t r = 255, uint8_t g = 255,
                      uint8_t b = 255, uint8_t a = 255) {
    return Vorn::Vertex{x, y, u, v, r, g, b, a};
}

} // namespace VornTest

#pragma once
// Vorn::OpenGLShader: one GLSL ES program (a vertex and a fragment shader). It keeps its two source texts and
// builds the GL objects on first Use; ReleaseAll drops the GL objects of every program (context loss or GL
// shutdown) and the next Use rebuilds them from the kept sources.
//
// Every vertex source ends with the statement GLPOSITION; the build puts the position macro in front of it, so
// clip position = (inPos.x * screen[0] - 1, inPos.y * screen[1] - screen[2]). Attributes: inPos 0, inUV 1,
// inColor 2. A failed compile or link prints the GL log to the console and leaves the program unbuilt.
//
// GL thread only (constructing one makes no GL call, so it may happen anywhere; destroying one elsewhere
// queues its GL names for the GL thread).

#include "engine/base/RefCounter.h"

#include <GLES2/gl2.h>

#include <string>
#include <vector>

namespace Vorn {

class OpenGLShader : public RefCounter {
public:
    enum Kind { KIND_PLAIN = 0, KIND_COMPOSITE = 1 }; // composite: second sampler "tex2" on unit 1

    static const char* const PositionMacro;

    explicit OpenGLShader(int kind = KIND_PLAIN);
    ~OpenGLShader() override;
    OpenGLShader(const OpenGLShader&) = delete;
    OpenGLShader& operator=(const OpenGLShader&) = delete;

    // Stores both sources; a program already built is not rebuilt.
    void SetSource(const std::string& vertex, const std::string& fragment);
    // Builds on first use, makes the program current and sets "tex" to 0 (and "tex2" to 1 for composite).
    void Use();
    // The GL program name, 0 while not built (or when the build failed).
    GLuint GetProgram() const { return program; }
    bool BuildFailed() const { return failed; }

    // Uniforms of this program, which must be current. Locations are looked up once and cached until rebuild.
    void SetUniform1i(const char* name, int v);
    void SetUniform1f(const char* name, float v);
    void SetUniform2f(const char* name, float x, float y);
    void SetUniform3f(const char* name, float x, float y, float z);
    GLint GetUniformLocation(const char* name);

    // Deletes the GL objects of every live program; objects and sources stay.
    static void ReleaseAll();
    // Programs destroyed away from the GL thread leave their GL names in a queue; the GL thread deletes them
    // here (the batcher calls it at every flush; cheap when the queue is empty). Discard drops them unused
    // (their context is gone).
    static void DeleteQueued();
    static void DiscardQueued();

    const std::string& GetVertexSource() const { return vertexSource; }
    const std::string& GetFragmentSource() const { return fragmentSource; }

private:
    void Build();
    void ReleaseGL();

    GLuint program = 0;
    int kind;
    GLuint vertexShader = 0;
    GLuint fragmentShader = 0;
    std::string vertexSource;
    std::string fragmentSource;
    bool failed = false;
    std::vector<std::pair<std::string, GLint>> uniforms;
};

} // namespace Vorn

/*
 * Builds GL programs from source text on first use and frees them on the GL thread. SetSource only
 * stores text; Use compiles and links when there is no program and no recorded failure, then makes
 * the program current, which the uniform setters rely on. Each object enters a registry so that
 * ReleaseAll can reach it. An object destroyed on another thread leaves its GL names in a queue,
 * which DeleteQueued empties with GL calls and DiscardQueued without.
 */
#include "engine/graphics/batcher/OpenGLShader.h"

#include "engine/base/Console.h"
#include "engine/graphics/GLFunctions.h"
#include "engine/graphics/OpenGL.h"

#include <cstring>
#include <atomic>
#include <mutex>
#include <set>
#include <vector>

namespace Vorn {

namespace {

std::mutex s_registryLock;
// Allocated once and never freed, so shaders with static lifetime can still erase themselves
// during program exit.
std::set<OpenGLShader*>& Registry() {
    static std::set<OpenGLShader*>* registry = new std::set<OpenGLShader*>;
    return *registry;
}

std::mutex s_queueLock;
// Names come in groups of three with zeros kept, since DeleteQueued steps through them by three.
std::vector<GLuint> s_queuedPrograms; // program, vertex shader, fragment shader, ...
std::atomic<bool> s_hasQueued{false};

// Reads an info log; returns an empty string when there is none.
std::string ShaderLog(GLuint shader) {
    GLint length = 0;
    g_gl.GetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // The length counts the terminating null, so 1 means an empty log. A length of 10 gives a
    // 10-byte buffer, later cut to the 9 characters before the null.
    if (length < 2)
        return std::string();
    std::string log(size_t(length), '\0');
    g_gl.GetShaderInfoLog(shader, length, nullptr, log.data());
    log.resize(std::strlen(log.c_str()));
    return log;
}

std::string ProgramLog(GLuint program) {
    GLint length = 0;
    g_gl.GetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    if (length < 2)
        return std::string();
    std::string log(size_t(length), '\0');
    g_gl.GetProgramInfoLog(program, length, nullptr, log.data());
    log.resize(std::strlen(log.c_str()));
    return log;
}

// Only ever clears ok, so one flag can collect the result of both stages. The name is returned
// even on failure, for ReleaseGL to delete.
GLuint Compile(GLenum stage, const std::string& text, bool& ok) {
    GLuint shader = g_gl.CreateShader(stage);
    const GLchar* source = text.c_str();
    g_gl.ShaderSource(shader, 1, &source, nullptr);
    g_gl.CompileShader(shader);
    GLint status = GL_FALSE;
    g_gl.GetShaderiv(shader, GL_COMPILE_STATUS, &status);
    if (status != GL_TRUE) {
        ok = false;
        ConsolePrint("Shader: %s shader failed to compile: %s", stage == GL_VERTEX_SHADER ? "vertex" : "fragment",
                     ShaderLog(shader).c_str());
    }
    return shader;
}

} // namespace

// Prepended to each vertex source. With screen[0] = 2/800, x = 0 maps to -1 and x = 800 to 1.
const char* const OpenGLShader::PositionMacro =
    "#define GLPOSITION gl_Position = vec4( inPos.x * screen[0] - 1.0, inPos.y * screen[1] - screen[2], 0.0, 1.0 );\n";

OpenGLShader::OpenGLShader(int k) : kind(k) {
    std::lock_guard<std::mutex> lock(s_registryLock);
    Registry().insert(this);
}

OpenGLShader::~OpenGLShader() {
    {
        std::lock_guard<std::mutex> lock(s_registryLock);
        Registry().erase(this);
    }
    // A shader that holds no names needs neither the thread check nor the queue.
    if (program == 0 && vertexShader == 0 && fragmentShader == 0)
        return;
    if (OpenGL::IsGLThread()) {
        ReleaseGL();
        return;
    }
    std::lock_guard<std::mutex> lock(s_queueLock);
    s_queuedPrograms.insert(s_queuedPrograms.end(), {program, vertexShader, fragmentShader});
    s_hasQueued.store(true, std::memory_order_release);
}

void OpenGLShader::DeleteQueued() {
    // The flag spares the mutex when nothing is queued.
    if (!s_hasQueued.load(std::memory_order_acquire))
        return;
    std::vector<GLuint> names;
    {
        std::lock_guard<std::mutex> lock(s_queueLock);
        // Swapping the list out keeps the GL calls outside the lock. The flag falls under that
        // same lock, so names queued afterwards raise it again.
        names.swap(s_queuedPrograms);
        s_hasQueued.store(false, std::memory_order_release);
    }
    for (size_t i = 0; i + 2 < names.size(); i += 3) {
        if (names[i] != 0)
            g_gl.DeleteProgram(names[i]);
        if (names[i + 1] != 0)
            g_gl.DeleteShader(names[i + 1]);
        if (names[i + 2] != 0)
            g_gl.DeleteShader(names[i + 2]);
    }
}

// Forgets the names without deleting them, which suits only names whose context is gone; in a live
// context they would leak.
void OpenGLShader::DiscardQueued() {
    std::lock_guard<std::mutex> lock(s_queueLock);
    s_queuedPrograms.clear();
    s_hasQueued.store(false, std::memory_order_release);
}

void OpenGLShader::SetSource(const std::string& vertex, const std::string& fragment) {
    vertexSource = vertex;
    fragmentSource = fragment;
    failed = false;
}

void OpenGLShader::Build() {
    uniforms.clear();
    bool ok = true;
    vertexShader = Compile(GL_VERTEX_SHADER, std::string(PositionMacro) + vertexSource, ok);
    fragmentShader = Compile(GL_FRAGMENT_SHADER, fragmentSource, ok);
    program = g_gl.CreateProgram();
    g_gl.AttachShader(program, vertexShader);
    g_gl.AttachShader(program, fragmentShader);
    // Attribute locations take effect at link time, so they must be bound before LinkProgram.
    g_gl.BindAttribLocation(program, 0, "inPos");
    g_gl.BindAttribLocation(program, 1, "inUV");
    g_gl.BindAttribLocation(program, 2, "inColor");
    if (ok) {
        g_gl.LinkProgram(program);
        GLint status = GL_FALSE;
        g_gl.GetProgramiv(program, GL_LINK_STATUS, &status);
        if (status != GL_TRUE) {
            ok = false;
            ConsolePrint("Shader: program failed to link: %s", ProgramLog(program).c_str());
        }
    }
    if (!ok) {
        // Not retried on every Use (that would print every frame); SetSource or a new context tries again.
        ReleaseGL();
        failed = true;
    }
}

void OpenGLShader::Use() {
    if (program == 0 && !failed)
        Build();
    g_gl.UseProgram(program);
    if (program == 0)
        return;
    // Sampler uniforms hold texture unit numbers and are set on the current program, hence after
    // UseProgram.
    SetUniform1i("tex", 0);
    if (kind == KIND_COMPOSITE)
        SetUniform1i("tex2", 1);
}

GLint OpenGLShader::GetUniformLocation(const char* name) {
    for (const auto& entry : uniforms)
        if (entry.first == name)
            return entry.second;
    if (program == 0)
        return -1;
    GLint location = g_gl.GetUniformLocation(program, name);
    // A location of -1 is cached too, so an absent uniform is looked up once per build; GL ignores
    // writes to -1.
    uniforms.emplace_back(name, location);
    return location;
}

void OpenGLShader::SetUniform1i(const char* name, int v) { g_gl.Uniform1i(GetUniformLocation(name), v); }
void OpenGLShader::SetUniform1f(const char* name, float v) { g_gl.Uniform1f(GetUniformLocation(name), v); }
void OpenGLShader::SetUniform2f(const char* name, float x, float y) {
    g_gl.Uniform2f(GetUniformLocation(name), x, y);
}
void OpenGLShader::SetUniform3f(const char* name, float x, float y, float z) {
    g_gl.Uniform3f(GetUniformLocation(name), x, y, z);
}

void OpenGLShader::ReleaseGL() {
    if (program != 0)
        g_gl.DeleteProgram(program);
    if (vertexShader != 0)
        g_gl.DeleteShader(vertexShader);
    if (fragmentShader != 0)
        g_gl.DeleteShader(fragmentShader);
    // Zeroed names make a second call harmless and let Use build again, unless failed is set.
    program = vertexShader = fragmentShader = 0;
    uniforms.clear();
}

void OpenGLShader::ReleaseAll() {
    std::lock_guard<std::mutex> lock(s_registryLock);
    for (OpenGLShader* shader : Registry()) {
        shader->ReleaseGL();
        // Sources are kept, so the next Use rebuilds, even after an earlier failure.
        shader->failed = false;
    }
}

} // namespace Vorn

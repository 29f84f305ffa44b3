/*
 * Builds the two GL tables by expanding the function list once for each. The real table points at
 * the gl* symbols; the null table first gets a stub for every entry, then replaces those whose
 * callers need a usable answer, such as object names and compile status. Both tables are made on
 * first request and copied into g_gl by the setters.
 */
#include "engine/graphics/GLFunctions.h"

#include <atomic>

namespace Vorn {

namespace {

GLFunctions MakeReal() {
    GLFunctions t;
#define VORN_GL_REAL(ret, name, params, args) t.name = &::gl##name;
    VORN_GL_FUNCTIONS(VORN_GL_REAL)
#undef VORN_GL_REAL
    return t;
}

// Starts at 1 because GL reserves 0 for no object. One counter serves all kinds: on a fresh one,
// GenTextures for 3 names gives 1, 2, 3 and the next CreateProgram gives 4.
std::atomic<GLuint> s_nullNames{1};

void NullGen(GLsizei n, GLuint* out) {
    for (GLsizei i = 0; i < n; ++i)
        out[i] = s_nullNames.fetch_add(1, std::memory_order_relaxed);
}

GLFunctions MakeNull() {
    GLFunctions t;
// The alias R is needed because a return type such as const GLubyte* can't be written directly in
// front of (). R() is then 0 or null, and for void a valid empty return.
#define VORN_GL_NULL(ret, name, params, args) t.name = [] params -> ret { using R = ret; return R(); };
    VORN_GL_FUNCTIONS(VORN_GL_NULL)
#undef VORN_GL_NULL
    t.GenBuffers = &NullGen;
    t.GenFramebuffers = &NullGen;
    t.GenTextures = &NullGen;
    t.CreateProgram = []() -> GLuint { return s_nullNames.fetch_add(1, std::memory_order_relaxed); };
    t.CreateShader = [](GLenum) -> GLuint { return s_nullNames.fetch_add(1, std::memory_order_relaxed); };
    t.GetString = [](GLenum name) -> const GLubyte* {
        switch (name) {
        case GL_VENDOR: return reinterpret_cast<const GLubyte*>("Vorn");
        case GL_RENDERER: return reinterpret_cast<const GLubyte*>("Null");
        case GL_VERSION: return reinterpret_cast<const GLubyte*>("OpenGL ES 2.0 Null");
        default: return reinterpret_cast<const GLubyte*>("");
        }
    };
    t.GetIntegerv = [](GLenum name, GLint* out) {
        switch (name) {
        case GL_MAX_TEXTURE_SIZE: *out = 2048; break;
        case GL_MAX_TEXTURE_IMAGE_UNITS: *out = 8; break;
        default: *out = 0; break;
        }
    };
    // Status queries succeed, log lengths are 0.
    t.GetShaderiv = [](GLuint, GLenum name, GLint* out) { *out = name == GL_COMPILE_STATUS ? GL_TRUE : 0; };
    t.GetProgramiv = [](GLuint, GLenum name, GLint* out) { *out = name == GL_LINK_STATUS ? GL_TRUE : 0; };
    t.GetUniformLocation = [](GLuint, const GLchar*) -> GLint { return 0; };
    return t;
}

} // namespace

const GLFunctions& RealGL() {
    static const GLFunctions table = MakeReal();
    return table;
}

const GLFunctions& NullGL() {
    static const GLFunctions table = MakeNull();
    return table;
}

GLFunctions g_gl = MakeReal();

} // namespace Vorn

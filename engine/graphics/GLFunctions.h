/*
 * Turns one list of GL functions into a struct of function pointers, one member per list entry.
 * Each user of the list passes in a macro that takes the four parts of an entry, so the struct and
 * the two tables built in GLFunctions.cpp can't drift apart. Callers go through g_gl, which is a
 * plain value: the two setters overwrite all its pointers by copying a finished table over it.
 * Nothing guards that copy, and GL names made through one table mean nothing to the other, hence
 * the rule about when to swap.
 */
#pragma once
// The OpenGL ES 2.0 entry points the engine's GL code calls, gathered in one swappable table.
//
// Everything in the graphics layer that talks to GL (batcher, shaders, textures, capabilities) calls through
// Vorn::g_gl rather than the gl* symbols, so a test can record calls and a benchmark can run the batcher
// against a GL that does nothing. g_gl starts as the real library; SetNullGL installs the do-nothing table,
// SetRealGL puts the library back. Swap tables only on the GL thread with no batcher alive.

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

namespace Vorn {

// X-macro: return type, name, parameter list, argument list.
#define VORN_GL_FUNCTIONS(F)                                                                                     \
    F(void, ActiveTexture, (GLenum a), (a))                                                                      \
    F(void, AttachShader, (GLuint a, GLuint b), (a, b))                                                          \
    F(void, BindAttribLocation, (GLuint a, GLuint b, const GLchar* c), (a, b, c))                                \
    F(void, BindBuffer, (GLenum a, GLuint b), (a, b))                                                            \
    F(void, BindFramebuffer, (GLenum a, GLuint b), (a, b))                                                       \
    F(void, BindTexture, (GLenum a, GLuint b), (a, b))                                                           \
    F(void, BlendFunc, (GLenum a, GLenum b), (a, b))                                                             \
    F(void, BufferData, (GLenum a, GLsizeiptr b, const void* c, GLenum d), (a, b, c, d))                         \
    F(void, BufferSubData, (GLenum a, GLintptr b, GLsizeiptr c, const void* d), (a, b, c, d))                    \
    F(void, Clear, (GLbitfield a), (a))                                                                          \
    F(void, ClearColor, (GLfloat a, GLfloat b, GLfloat c, GLfloat d), (a, b, c, d))                              \
    F(void, CompileShader, (GLuint a), (a))                                                                      \
    F(void, CompressedTexImage2D,                                                                                \
      (GLenum a, GLint b, GLenum c, GLsizei d, GLsizei e, GLint f, GLsizei g, const void* h),                    \
      (a, b, c, d, e, f, g, h))                                                                                  \
    F(GLuint, CreateProgram, (void), ())                                                                         \
    F(GLuint, CreateShader, (GLenum a), (a))                                                                     \
    F(void, DeleteBuffers, (GLsizei a, const GLuint* b), (a, b))                                                 \
    F(void, DeleteFramebuffers, (GLsizei a, const GLuint* b), (a, b))                                            \
    F(void, DeleteProgram, (GLuint a), (a))                                                                      \
    F(void, DeleteShader, (GLuint a), (a))                                                                       \
    F(void, DeleteTextures, (GLsizei a, const GLuint* b), (a, b))                                                \
    F(void, Disable, (GLenum a), (a))                                                                            \
    F(void, DisableVertexAttribArray, (GLuint a), (a))                                                           \
    F(void, DrawElements, (GLenum a, GLsizei b, GLenum c, const void* d), (a, b, c, d))                          \
    F(void, Enable, (GLenum a), (a))                                                                             \
    F(void, EnableVertexAttribArray, (GLuint a), (a))                                                            \
    F(void, FramebufferTexture2D, (GLenum a, GLenum b, GLenum c, GLuint d, GLint e), (a, b, c, d, e))            \
    F(void, GenBuffers, (GLsizei a, GLuint* b), (a, b))                                                          \
    F(void, GenFramebuffers, (GLsizei a, GLuint* b), (a, b))                                                     \
    F(void, GenTextures, (GLsizei a, GLuint* b), (a, b))                                                         \
    F(void, GetIntegerv, (GLenum a, GLint* b), (a, b))                                                           \
    F(void, GetProgramInfoLog, (GLuint a, GLsizei b, GLsizei* c, GLchar* d), (a, b, c, d))                       \
    F(void, GetProgramiv, (GLuint a, GLenum b, GLint* c), (a, b, c))                                             \
    F(void, GetShaderInfoLog, (GLuint a, GLsizei b, GLsizei* c, GLchar* d), (a, b, c, d))                        \
    F(void, GetShaderiv, (GLuint a, GLenum b, GLint* c), (a, b, c))                                              \
    F(const GLubyte*, GetString, (GLenum a), (a))                                                                \
    F(GLint, GetUniformLocation, (GLuint a, const GLchar* b), (a, b))                                            \
    F(void, LinkProgram, (GLuint a), (a))                                                                        \
    F(void, PixelStorei, (GLenum a, GLint b), (a, b))                                                            \
    F(void, Scissor, (GLint a, GLint b, GLsizei c, GLsizei d), (a, b, c, d))                                     \
    F(void, ShaderSource, (GLuint a, GLsizei b, const GLchar* const* c, const GLint* d), (a, b, c, d))           \
    F(void, TexImage2D,                                                                                          \
      (GLenum a, GLint b, GLint c, GLsizei d, GLsizei e, GLint f, GLenum g, GLenum h, const void* i),            \
      (a, b, c, d, e, f, g, h, i))                                                                               \
    F(void, TexParameteri, (GLenum a, GLenum b, GLint c), (a, b, c))                                             \
    F(void, Uniform1f, (GLint a, GLfloat b), (a, b))                                                             \
    F(void, Uniform1i, (GLint a, GLint b), (a, b))                                                               \
    F(void, Uniform2f, (GLint a, GLfloat b, GLfloat c), (a, b, c))                                               \
    F(void, Uniform3f, (GLint a, GLfloat b, GLfloat c, GLfloat d), (a, b, c, d))                                 \
    F(void, UseProgram, (GLuint a), (a))                                                                         \
    F(void, VertexAttribPointer, (GLuint a, GLint b, GLenum c, GLboolean d, GLsizei e, const void* f),           \
      (a, b, c, d, e, f))                                                                                        \
    F(void, Viewport, (GLint a, GLint b, GLsizei c, GLsizei d), (a, b, c, d))

// The members have no initial values. A local GLFunctions holds garbage until the list has been
// expanded over it, as MakeReal and MakeNull do before they return one. Copying the struct copies
// only the pointers, so a copy can be kept to restore a table after a test has replaced some of
// its entries.
struct GLFunctions {
// F(void, BindTexture, (GLenum a, GLuint b), (a, b)) becomes void(*BindTexture)(GLenum a, GLuint
// b). The parameter list travels in its own parentheses so that its commas don't split it into
// further macro arguments. The argument list isn't used for members but must still be accepted,
// since every entry passes four parts; it lets a macro that wraps an entry pass the call on.
#define VORN_GL_MEMBER(ret, name, params, args) ret(*name) params;
    // Adding a function takes one new entry in the list. For example F(void, Flush, (void), ())
    // would give a member Flush here, bind it to ::glFlush in the real table and give it a stub in
    // the null table. An entry that returns something needs a further look at MakeNull, because
    // its stub answers 0 or null unless it is replaced there.
    VORN_GL_FUNCTIONS(VORN_GL_MEMBER)
#undef VORN_GL_MEMBER
};

// The pointer is read from the table at each call, so a swap takes effect with the next call made
// through g_gl, while a pointer that was copied out earlier keeps leading to the old function. The
// table is neither atomic nor locked: writing it while another thread calls through it is a data
// race.
extern GLFunctions g_gl;

// The system's libGLESv2 entry points.
const GLFunctions& RealGL();
// A GL that draws nothing: generators hand out increasing names, queries answer like a small ES 2.0 device,
// compile and link succeed. For benchmarks of the CPU side and tests without a context.
const GLFunctions& NullGL();

// Overwrites every entry, including those a test has set one by one. Objects made under the null
// table must be gone by now: their names are small made-up numbers such as 1, 2, 3, and deleting
// them through the real library could hit real objects that bear the same numbers.
inline void SetRealGL() { g_gl = RealGL(); }
// From here on, deleting a real object does nothing, so whatever the real library still holds has
// to be deleted before the swap. Swapping again doesn't restart the made-up names: if 40 were
// handed out before, the next one is 41.
inline void SetNullGL() { g_gl = NullGL(); }

} // namespace Vorn

// Shader programs: the library's sources build on a real GLES2 context, programs build lazily once, drop and
// rebuild their GL objects, report failures on the console and cache uniform locations.

#include "tests/engine/graphics/GraphicsTest.h"

#include "engine/base/Console.h"
#include "engine/graphics/batcher/OpenGLShader.h"
#include "engine/graphics/batcher/ShaderLibrary.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

using namespace Vorn;
using namespace VornTest;

namespace {

// Shared by the tests in this file and never emptied on its own, so a test that installs
// CaptureLine clears it before it builds anything.
std::vector<std::string> g_lines;
void CaptureLine(const char* line, void*) { g_lines.emplace_back(line); }

class ShaderTest : public GraphicsTest {
protected:
    // The sink goes first, so lines printed during the base teardown or by a later test do not
    // land in g_lines.
    void TearDown() override {
        SetConsoleSink(nullptr, nullptr);
        GraphicsTest::TearDown();
    }
};

GLint LinkStatus(GLuint program) {
    // A failed query writes nothing, so starting at GL_FALSE makes it count as not linked.
    GLint status = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &status);
    return status;
}

} // namespace

TEST_F(ShaderTest, EveryLibrarySourceCompilesAndLinks) {
    // The three texturing programs share one vertex text and the two blur passes one fragment
    // text, so an edit to a shared text has to suit several rows.
    struct Pair { const char* name; const char* vertex; const char* fragment; int kind; } pairs[] = {
        {"ColorKey", ShaderLibrary::ColorKeyVertex, ShaderLibrary::ColorKeyFragment, 0},
        {"Texturing", ShaderLibrary::TexturingCommonVertex, ShaderLibrary::TexturingFragment, 0},
        {"CompositeTexturing", ShaderLibrary::TexturingCommonVertex, ShaderLibrary::CompositeTexturingFragment, 1},
        {"AlphaTexturing", ShaderLibrary::TexturingCommonVertex, ShaderLibrary::AlphaTexturingFragment, 0},
        {"Solid", ShaderLibrary::SolidVertex, ShaderLibrary::SolidFragment, 0},
        {"Debug", ShaderLibrary::DebugVertex, ShaderLibrary::DebugFragment, 0},
        {"Tint", ShaderLibrary::TintVertex, ShaderLibrary::TintFragment, 0},
        {"BlurHorizontal", ShaderLibrary::BlurHorizontalVertex, ShaderLibrary::BlurFragment, 0},
        {"BlurVertical", ShaderLibrary::BlurVerticalVertex, ShaderLibrary::BlurFragment, 0},
    };
    SetConsoleSink(&CaptureLine, nullptr);
    g_lines.clear();
    for (const Pair& p : pairs) {
        OpenGLShader shader(p.kind);
        shader.SetSource(p.vertex, p.fragment);
        shader.Use();
        // Stops the test here, because the queries below mean nothing for program 0.
        ASSERT_NE(shader.GetProgram(), 0u) << p.name;
        EXPECT_EQ(LinkStatus(shader.GetProgram()), GL_TRUE) << p.name;
        // The linker may give an unbound attribute any location, and a binding counts only from
        // the next link, so inPos has to be tied to 0 before the program is linked.
        EXPECT_EQ(glGetAttribLocation(shader.GetProgram(), "inPos"), 0) << p.name;
        GLint current = 0;
        glGetIntegerv(GL_CURRENT_PROGRAM, &current);
        EXPECT_EQ(GLuint(current), shader.GetProgram()) << p.name;
    }
    // front() would be undefined on an empty vector, but the message is evaluated only when the
    // check fails, and then there is a line.
    EXPECT_TRUE(g_lines.empty()) << g_lines.front();
}

TEST_F(ShaderTest, VertexTextStartsWithThePositionMacro) {
    OpenGLShader shader;
    shader.SetSource(ShaderLibrary::SolidVertex, ShaderLibrary::SolidFragment);
    shader.Use();
    GLuint shaders[2] = {};
    GLsizei count = 0;
    glGetAttachedShaders(shader.GetProgram(), 2, &count, shaders);
    ASSERT_EQ(count, 2);
    std::string texts[2];
    for (int i = 0; i < 2; ++i) {
        // glGetShaderSource cuts longer text to 4095 characters and a terminator, so a source
        // beyond that would fail the comparison below.
        char buffer[4096] = {};
        glGetShaderSource(shaders[i], sizeof buffer, nullptr, buffer);
        texts[i] = buffer;
    }
    std::string vertex = std::string(OpenGLShader::PositionMacro) + ShaderLibrary::SolidVertex;
    // GL promises no order for the attached shaders, so either slot may hold the vertex text. The
    // match is exact: macro, then source, with nothing between them.
    EXPECT_TRUE(texts[0] == vertex || texts[1] == vertex);
    EXPECT_TRUE(texts[0] == ShaderLibrary::SolidFragment || texts[1] == ShaderLibrary::SolidFragment);
}

TEST_F(ShaderTest, BuildsOnceAndRebuildsAfterReleaseAll) {
    // Recording starts before the shader exists, so the count of 0 below covers both the
    // constructor and SetSource.
    Record();
    OpenGLShader shader;
    shader.SetSource(ShaderLibrary::SolidVertex, ShaderLibrary::SolidFragment);
    EXPECT_EQ(shader.GetProgram(), 0u) << "constructing makes no GL objects";
    EXPECT_EQ(g_record.createPrograms, 0);
    shader.Use();
    shader.Use();
    EXPECT_EQ(g_record.createPrograms, 1);
    GLuint first = shader.GetProgram();

    // The object outlives its GL program and keeps its sources, which is why the later Use builds
    // program number two without another SetSource.
    OpenGLShader::ReleaseAll();
    EXPECT_EQ(shader.GetProgram(), 0u);
    glUseProgram(0); // a program in use is deleted only when it stops being used
    EXPECT_FALSE(glIsProgram(first));
    shader.Use();
    EXPECT_EQ(g_record.createPrograms, 2);
    EXPECT_NE(shader.GetProgram(), 0u);
    EXPECT_EQ(LinkStatus(shader.GetProgram()), GL_TRUE);
}

TEST_F(ShaderTest, UniformLocationsAreLookedUpOnce) {
    Record();
    OpenGLShader shader(OpenGLShader::KIND_COMPOSITE);
    shader.SetSource(ShaderLibrary::TexturingCommonVertex, ShaderLibrary::CompositeTexturingFragment);
    for (int i = 0; i < 5; ++i) {
        shader.Use();
        shader.SetUniform3f("screen", 1, 2, 3);
    }
    // Five rounds set screen five times, so without a cache that name alone would cost five
    // lookups. The test's own glGetUniformLocation calls come after this check.
    EXPECT_EQ(g_record.uniformLookups, 3); // tex, tex2, screen
    // Starts at -1 so that the 1 can only come from the program: the second sampler reads texture
    // unit 1.
    GLint tex2 = -1;
    glGetUniformiv(shader.GetProgram(), glGetUniformLocation(shader.GetProgram(), "tex2"), &tex2);
    EXPECT_EQ(tex2, 1);
    float screen[3] = {};
    glGetUniformfv(shader.GetProgram(), glGetUniformLocation(shader.GetProgram(), "screen"), screen);
    EXPECT_EQ(screen[2], 3.0f);
}

TEST_F(ShaderTest, FailedBuildIsReportedWithTheLogAndNotRetriedEveryUse) {
    SetConsoleSink(&CaptureLine, nullptr);
    g_lines.clear();
    Record();
    OpenGLShader shader;
    shader.SetSource(ShaderLibrary::SolidVertex, "void main() { gl_FragColor = undefinedThing; }");
    shader.Use();
    EXPECT_EQ(shader.GetProgram(), 0u);
    EXPECT_TRUE(shader.BuildFailed());
    ASSERT_FALSE(g_lines.empty());
    EXPECT_NE(g_lines[0].find("fragment"), std::string::npos) << g_lines[0];
    EXPECT_NE(g_lines[0].find("undefinedThing"), std::string::npos) << "the GL log is part of the line";
    // The failure is remembered. A second Use that compiled again would print again and raise this
    // count; only a new SetSource lets the next Use build.
    size_t lines = g_lines.size();
    shader.Use();
    EXPECT_EQ(g_lines.size(), lines);
    // A fixed source builds.
    shader.SetSource(ShaderLibrary::SolidVertex, ShaderLibrary::SolidFragment);
    shader.Use();
    EXPECT_NE(shader.GetProgram(), 0u);
}

TEST_F(ShaderTest, DestroyedOnAnotherThreadTheProgramWaitsForTheGLThread) {
    // A raw pointer, so that the destructor runs on the worker and nowhere else.
    OpenGLShader* shader = new OpenGLShader();
    shader->SetSource(ShaderLibrary::SolidVertex, ShaderLibrary::SolidFragment);
    shader->Use();
    GLuint program = shader->GetProgram();
    // GL puts off deleting a program that is current, so without this glIsProgram would still be
    // true after the Flush.
    glUseProgram(0);
    std::thread worker([shader] { delete shader; });
    worker.join();
    EXPECT_TRUE(glIsProgram(program)) << "no GL call away from the GL thread";
    // Flush runs on the GL thread and deletes the program whose deletion was left waiting.
    Batcher()->Flush();
    EXPECT_FALSE(glIsProgram(program));
}

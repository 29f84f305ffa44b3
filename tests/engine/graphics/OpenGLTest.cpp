// Graphics capabilities: extension words, flags from a real context, a second Init with clean flags, and the
// batcher's life across Init and Shutdown.

#include "tests/engine/graphics/GraphicsTest.h"

#include "engine/graphics/batcher/ShaderLibrary.h"
#include "engine/system/Registry.h"

#include <gtest/gtest.h>

using namespace Vorn;
using namespace VornTest;

namespace {

// Takes the GL layer through Init and Shutdown and checks what each leaves in the state shared by
// the whole program: the capability record, the extension words, the global batcher and the GL
// objects. The fixture installs the real function table but leaves Init to the test body, so a
// test can call it twice or add words between two calls. Its TearDown stops the layer before
// GLTest's own TearDown runs. One test stands outside the fixture: it installs the null table and
// puts the real one back at its end.
class OpenGLCaps : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        SetRealGL();
    }
    void TearDown() override {
        if (gl)
            OpenGL::Shutdown();
        GLTest::TearDown();
    }
};

} // namespace

TEST_F(OpenGLCaps, InitProbesTheContext) {
    EXPECT_TRUE(OpenGL::Init());
    const GLCaps& caps = OpenGL::GetCaps();
    EXPECT_TRUE(caps.fbo);
    EXPECT_TRUE(caps.vbo);
    EXPECT_TRUE(caps.glsl);
    GLint size = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
    EXPECT_EQ(caps.maxTextureSize, size);
    EXPECT_GT(caps.textureUnits, 1);
    EXPECT_EQ(OpenGL::GetVendor(), reinterpret_cast<const char*>(glGetString(GL_VENDOR)));
    EXPECT_EQ(OpenGL::GetRenderer(), reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    EXPECT_FALSE(OpenGL::GetVersion().empty());
    // Drivers differ in the compressed formats they offer, so each flag is compared with the
    // extension list instead of a fixed value.
    EXPECT_EQ(caps.dxtc, OpenGL::HasExtension("GL_EXT_texture_compression_s3tc"));
    EXPECT_EQ(caps.etc, OpenGL::HasExtension("GL_OES_compressed_ETC1_RGB8_texture"));
    EXPECT_EQ(caps.pvr, OpenGL::HasExtension("GL_IMG_texture_compression_pvrtc"));
    EXPECT_TRUE(OpenGL::IsGLThread());
}

TEST_F(OpenGLCaps, ExtensionWordsAreSplitOnWhiteSpaceAndMatchedExactly) {
    OpenGL::Init();
    OpenGL::AddExtensions("  GL_A_one\t\tGL_B_two \n GL_IMG_texture_compression_pvrtcX   ");
    EXPECT_TRUE(OpenGL::HasExtension("GL_A_one"));
    EXPECT_TRUE(OpenGL::HasExtension("GL_B_two"));
    EXPECT_FALSE(OpenGL::HasExtension("GL_A"));
    EXPECT_FALSE(OpenGL::HasExtension(""));
    EXPECT_FALSE(OpenGL::GetCaps().pvr) << "a word that only begins with the extension name does not count";
    // The flag has to follow the added word at once, with no second Init.
    OpenGL::AddExtensions("GL_IMG_texture_compression_pvrtc");
    EXPECT_TRUE(OpenGL::GetCaps().pvr);
    // Empty and null strings add nothing and must not lose the words added earlier.
    OpenGL::AddExtensions("");
    OpenGL::AddExtensions(nullptr);
    EXPECT_TRUE(OpenGL::HasExtension("GL_A_one"));
}

TEST_F(OpenGLCaps, SecondInitStartsFromCleanFlags) {
    OpenGL::Init();
    OpenGL::AddExtensions("GL_IMG_texture_compression_pvrtc GL_Made_Up");
    ASSERT_TRUE(OpenGL::GetCaps().pvr);
    OpenGL::Shutdown();
    OpenGL::Init();
    // A driver may report this extension itself, so the flag need not be false here; it only has
    // to agree with the new list.
    EXPECT_EQ(OpenGL::GetCaps().pvr, OpenGL::HasExtension("GL_IMG_texture_compression_pvrtc"))
        << "the flag follows this context alone";
    EXPECT_FALSE(OpenGL::HasExtension("GL_Made_Up"));
}

TEST_F(OpenGLCaps, ShutdownDropsTheBatcherAndInitMakesANewOne) {
    OpenGL::Init();
    ASSERT_NE(g_batcher.Get(), nullptr);
    OpenGL::Init();
    ASSERT_NE(g_batcher.Get(), nullptr);
    // A count of 1 means the global pointer is the only owner, so no reference from the first Init
    // is left over.
    EXPECT_EQ(g_batcher->GetRefCount(), 1) << "Init replaced the batcher rather than adding one";
    OpenGL::Shutdown();
    EXPECT_EQ(g_batcher.Get(), nullptr);
    OpenGL::Init();
    EXPECT_NE(g_batcher.Get(), nullptr);
}

TEST_F(OpenGLCaps, ShutdownReleasesTextureAndProgramObjectsButKeepsTheObjects) {
    OpenGL::Init();
    SmartPtr<PixelDataGL> texture = new PixelDataGL(4, 4, PF_RGBA8888);
    texture->Upload(0);
    OpenGLShader shader;
    shader.SetSource(ShaderLibrary::SolidVertex, ShaderLibrary::SolidFragment);
    shader.Use();
    OpenGL::Shutdown();
    EXPECT_EQ(texture->texture, 0u);
    EXPECT_FALSE(texture->uploaded);
    EXPECT_EQ(shader.GetProgram(), 0u);
    OpenGL::Init();
    // SetSource is not called again: the shader keeps its source across Shutdown and builds a new
    // program from it on the next Use.
    shader.Use();
    EXPECT_NE(shader.GetProgram(), 0u);
}

TEST(NullGL, InitAndDrawingWorkWithoutAContext) {
    SetNullGL();
    OpenGL::Init();
    OpenGLBatcher* batcher = static_cast<OpenGLBatcher*>(g_batcher.Get());
    ASSERT_NE(batcher, nullptr);
    EXPECT_EQ(OpenGL::GetRenderer(), "Null");
    SmartPtr<PixelDataGL> target = new PixelDataGL(64, 64, PF_RGBA8888);
    batcher->SetTarget(target, 0);
    batcher->AddQuad(V(0, 0), V(1, 0), V(1, 1), V(0, 1));
    batcher->Flush();
    EXPECT_EQ(batcher->GetStats().drawCalls, 1u);
    OpenGL::Shutdown();
    // The function table is global, so the null one would otherwise stay in place for tests that
    // run later.
    SetRealGL();
}

TEST_F(OpenGLCaps, MachineKeysReadTheRecord) {
    OpenGL::Init();
    SmartPtr<Registry> registry = new Registry();
    EXPECT_TRUE(registry->GetBool("/machine/gl/fbo"));
    EXPECT_EQ(registry->GetInt("/machine/gl/texsize"), OpenGL::GetCaps().maxTextureSize);
    EXPECT_STREQ(registry->GetString("/machine/gl/renderer"), OpenGL::GetRenderer().c_str());
}

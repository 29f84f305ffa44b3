/*
 * Checks the /machine/gl registry keys against a real OpenGL ES 2.0 context that needs no window.
 * The fixture creates the display, pbuffer and context through EGL, and skips the test where the
 * surfaceless platform is absent. The test reads the keys before and after OpenGL::Init, using one
 * Registry throughout, and compares them with direct GL queries. It also checks that the values
 * are saved and that a write is refused.
 */
#include "engine/graphics/OpenGL.h"
#include "engine/system/Registry.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

using Vorn::Registry;

namespace {

// A surfaceless EGL display with a small pbuffer and an OpenGL ES 2.0 context made current.
class HeadlessContext : public ::testing::Test {
protected:
    void SetUp() override {
        const char* extensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
        // The query can return null where EGL has no client extensions. After a skip the test body
        // does not run, but TearDown still does.
        if (!extensions || !std::strstr(extensions, "EGL_MESA_platform_surfaceless"))
            GTEST_SKIP() << "EGL has no surfaceless platform";
        // An extension function, so its address is looked up at run time.
        auto getPlatformDisplay =
            reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
        ASSERT_NE(getPlatformDisplay, nullptr);
        display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        ASSERT_NE(display, EGL_NO_DISPLAY);
        ASSERT_TRUE(eglInitialize(display, nullptr, nullptr));
        const EGLint configAttributes[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT,
                                           EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_NONE};
        EGLConfig config = nullptr;
        EGLint count = 0;
        // eglChooseConfig can succeed with no match, so the count is checked as well.
        ASSERT_TRUE(eglChooseConfig(display, configAttributes, &config, 1, &count) && count == 1);
        const EGLint surfaceAttributes[] = {EGL_WIDTH, 64, EGL_HEIGHT, 64, EGL_NONE};
        surface = eglCreatePbufferSurface(display, config, surfaceAttributes);
        ASSERT_NE(surface, EGL_NO_SURFACE);
        // Selects the API that eglCreateContext uses, so it has to come first.
        ASSERT_TRUE(eglBindAPI(EGL_OPENGL_ES_API));
        const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
        context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttributes);
        ASSERT_NE(context, EGL_NO_CONTEXT);
        ASSERT_TRUE(eglMakeCurrent(display, surface, surface, context));
    }
    void TearDown() override {
        // Still unset when SetUp skipped or failed early, so there is nothing to release.
        if (display == EGL_NO_DISPLAY)
            return;
        // A current context or surface is not really destroyed until released, so it is unbound
        // first and the display is terminated last.
        eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        if (context != EGL_NO_CONTEXT)
            eglDestroyContext(display, context);
        if (surface != EGL_NO_SURFACE)
            eglDestroySurface(display, surface);
        eglTerminate(display);
    }

    static std::string GLText(GLenum name) {
        const GLubyte* text = glGetString(name);
        // glGetString returns null on error, and a std::string must not be built from null.
        return text ? reinterpret_cast<const char*>(text) : "";
    }

    // These start values tell TearDown how far SetUp got.
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLSurface surface = EGL_NO_SURFACE;
    EGLContext context = EGL_NO_CONTEXT;
};

} // namespace

TEST_F(HeadlessContext, GLKeysReportTheContextAfterGraphicsStartUp) {
    Registry reg;
    EXPECT_FALSE(reg.GetBool("/machine/gl/fbo"));   // nothing probed yet
    EXPECT_STREQ(reg.GetString("/machine/gl/vendor"), "");

    // The registry already exists, so the values below show that its keys follow the graphics
    // start-up without being rebuilt.
    ASSERT_TRUE(Vorn::OpenGL::Init());
    EXPECT_EQ(std::string(reg.GetString("/machine/gl/vendor")), GLText(GL_VENDOR));
    EXPECT_EQ(std::string(reg.GetString("/machine/gl/renderer")), GLText(GL_RENDERER));
    EXPECT_EQ(std::string(reg.GetString("/machine/gl/version")), GLText(GL_VERSION));
    GLint size = 0, units = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
    glGetIntegerv(GL_MAX_TEXTURE_IMAGE_UNITS, &units);
    EXPECT_EQ(reg.GetInt("/machine/gl/texsize"), size);
    EXPECT_EQ(reg.GetInt("/machine/gl/tmu"), units);
    // Rules out a pass in which the query failed and both sides were 0.
    EXPECT_GT(size, 0);
    EXPECT_TRUE(reg.GetBool("/machine/gl/fbo"));
    EXPECT_TRUE(reg.GetBool("/machine/gl/vbo"));
    EXPECT_TRUE(reg.GetBool("/machine/gl/glsl"));
    // The added space lets the last name match too. Searching for the name plus a space keeps
    // GL_EXT_texture_compression_s3tc from matching a longer name such as
    // GL_EXT_texture_compression_s3tc_srgb.
    std::string extensions = GLText(GL_EXTENSIONS) + " ";
    EXPECT_EQ(reg.GetBool("/machine/gl/dxtc"), extensions.find("GL_EXT_texture_compression_s3tc ") != std::string::npos);
    EXPECT_EQ(reg.GetBool("/machine/gl/etc"), extensions.find("GL_OES_compressed_ETC1_RGB8_texture ") != std::string::npos);

    // The saved subtree carries the live strings.
    std::string saved = reg.Serialize("/machine/gl");
    // Only the opening tag is compared, since the vendor text depends on the driver.
    EXPECT_NE(saved.find("<key name=\"vendor\" type=\"string\">"), std::string::npos);
    EXPECT_FALSE(reg.SetString("/machine/gl/vendor", "other"));
    EXPECT_EQ(std::string(reg.GetString("/machine/gl/vendor")), GLText(GL_VENDOR));
    Vorn::OpenGL::Shutdown();
}

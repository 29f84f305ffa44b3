#pragma once
// A small OpenGL ES 2.0 context for tests: Mesa's surfaceless EGL platform with a pbuffer of the asked size, so
// tests render real pixels and read them back with glReadPixels. GLTest is a fixture that makes one per test
// and skips the test cleanly when EGL or GLES2 is not available.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace VornTest {

class GLTestContext {
public:
    // Makes a context with a width x height RGBA pbuffer current on this thread; Valid() tells whether it worked.
    GLTestContext(int width, int height);
    ~GLTestContext();
    GLTestContext(const GLTestContext&) = delete;
    GLTestContext& operator=(const GLTestContext&) = delete;

    bool Valid() const { return valid; }
    int Width() const { return width; }
    int Height() const { return height; }
    // Why it failed, for the skip message.
    const char* Error() const { return error; }

private:
    void* display = nullptr;
    void* surface = nullptr;
    void* context = nullptr;
    int width;
    int height;
    bool valid = false;
    const char* error = "";
};

// Reads w x h RGBA pixels of the bound framebuffer starting at GL window coordinates (x, y) (bottom-left
// origin), rows in GL order (bottom row first).
std::vector<uint8_t> ReadPixels(int x, int y, int w, int h);
// The same, rows top first for the default framebuffer of height `framebufferHeight`: (x, y) is a top-left
// coordinate as the engine draws it on the display.
std::vector<uint8_t> ReadDisplayPixels(int x, int y, int w, int h, int framebufferHeight);

class GLTest : public ::testing::Test {
protected:
    // Size of the pbuffer; override before SetUp by setting in the derived constructor.
    int contextWidth = 64;
    int contextHeight = 64;

    void SetUp() override;
    void TearDown() override;

    std::unique_ptr<GLTestContext> gl;
};

} // namespace VornTest

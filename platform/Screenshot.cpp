/*
 * Reads the frame back from GL as RGBA, flips it and drops alpha into a packed RGB buffer, then
 * hands that to WritePng. Each stage that fails ends the call with false, and WriteScreenshot does
 * the logging for WritePng, which only returns its result.
 */
#include "platform/Screenshot.h"

#include "platform/Egl.h"
#include "platform/Log.h"

#include <GLES2/gl2.h>
#include <cstdio>
#include <png.h>
#include <vector>

namespace Platform {
namespace {

bool WritePng(const std::string& path, int width, int height, const std::vector<unsigned char>& rgb) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        std::fclose(file);
        return false;
    }
    // Built before setjmp so that a longjmp from libpng does not jump past its construction; the
    // error return then destroys it normally.
    std::vector<png_bytep> rows(static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y)
        rows[std::size_t(y)] = const_cast<png_bytep>(&rgb[std::size_t(y) * std::size_t(width) * 3]);
    // libpng reports errors by longjmp; nothing here needs unwinding beyond what is freed below.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // fclose flushes what stdio still buffers, so a full disk may show only here.
    return std::fclose(file) == 0;
}

} // namespace

bool WriteScreenshot(const std::string& path, int width, int height) {
    if (eglGetCurrentContext() == EGL_NO_CONTEXT || width <= 0 || height <= 0) {
        Platform::Log("platform: no frame to write to %s", path.c_str());
        return false;
    }
    std::vector<unsigned char> rgba(std::size_t(width) * std::size_t(height) * 4);
    // rgba has no room for row padding: at alignment 8, a row of 3 pixels would take 16 bytes
    // instead of 12.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // RGBA with unsigned bytes is the pair OpenGL ES 2 always accepts for reading; RGB is not
    // guaranteed.
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    if (glGetError() != GL_NO_ERROR) {
        Platform::Log("platform: could not read the frame for %s", path.c_str());
        return false;
    }
    // GL rows run bottom-up; PNG rows top-down.
    std::vector<unsigned char> rgb(std::size_t(width) * std::size_t(height) * 3);
    for (int y = 0; y < height; ++y) {
        // With height 600, y = 0 takes GL row 599 and y = 599 takes row 0.
        const unsigned char* from = &rgba[std::size_t(height - 1 - y) * std::size_t(width) * 4];
        unsigned char* to = &rgb[std::size_t(y) * std::size_t(width) * 3];
        for (int x = 0; x < width; ++x) {
            to[x * 3 + 0] = from[x * 4 + 0];
            to[x * 3 + 1] = from[x * 4 + 1];
            to[x * 3 + 2] = from[x * 4 + 2];
        }
    }
    if (!WritePng(path, width, height, rgb)) {
        Platform::Log("platform: could not write the frame to %s", path.c_str());
        return false;
    }
    return true;
}

} // namespace Platform

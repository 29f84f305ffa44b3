#pragma once
// Shared pieces of the surface tests: a fixture with a render-texture target, generated source images and
// golden-image comparison (PNG files under VORN_TEST_DATA/golden, written by the first run, then compared
// with a small tolerance).

#include "tests/engine/graphics/GraphicsTest.h"

#include "engine/graphics/pixeldata/MemPixelData.h"
#include "engine/graphics/surface/Surface.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace VornTest {

// An RGB888 image whose pixel (x, y) is red 30x + 15, green 30y + 15, blue `blue` (x, y below 8).
inline Vorn::SmartPtr<Vorn::Surface> Gradient(int w, int h, uint8_t blue = 77) {
    Vorn::SmartPtr<Vorn::MemPixelData> image = new Vorn::MemPixelData(w, h, Vorn::PF_RGB888);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = image->GetData() + (y * w + x) * 3;
            p[0] = blue;
            p[1] = uint8_t(30 * y + 15);
            p[2] = uint8_t(30 * x + 15);
        }
    return new Vorn::Surface(image.Get());
}

inline std::vector<uint8_t> GradientColour(int x, int y, uint8_t blue = 77) {
    return {uint8_t(30 * x + 15), uint8_t(30 * y + 15), blue, 255};
}

// A surface of one colour (RGBA8888 pixels given red, green, blue, alpha).
inline Vorn::SmartPtr<Vorn::Surface> Plain(int w, int h, std::vector<uint8_t> rgba) {
    Vorn::SmartPtr<Vorn::MemPixelData> image = new Vorn::MemPixelData(w, h, Vorn::PF_RGBA8888);
    for (int i = 0; i < w * h; ++i) {
        uint8_t* p = image->GetData() + i * 4;
        p[0] = rgba[2];
        p[1] = rgba[1];
        p[2] = rgba[0];
        p[3] = rgba[3];
    }
    return new Vorn::Surface(image.Get());
}

class SurfaceTest : public GraphicsTest {
protected:
    static constexpr int kSize = 32;

    void SetUp() override {
        GraphicsTest::SetUp();
        if (IsSkipped())
            return;
        target = new Vorn::Surface(kSize, kSize, Vorn::PF_RGBA8888);
        target->Clear(Vorn::Color{0, 0, 0, 255});
    }
    void TearDown() override {
        target = nullptr;
        GraphicsTest::TearDown();
    }

    std::vector<uint8_t> Pixels() {
        return ReadTarget(static_cast<Vorn::PixelDataGL*>(target->GetPixelData()), target->width, target->height);
    }
    std::vector<uint8_t> At(int x, int y) {
        std::vector<uint8_t> all = Pixels();
        size_t at = size_t(y * target->width + x) * 4;
        return std::vector<uint8_t>(all.begin() + long(at), all.begin() + long(at) + 4);
    }

    Vorn::SmartPtr<Vorn::Surface> target;
};

const std::vector<uint8_t> kBlack = {0, 0, 0, 0};

// --- golden images -----------------------------------------------------------------------------------------

inline bool WritePng(const std::string& path, const std::vector<uint8_t>& rgba, int w, int h) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, png_uint_32(w), png_uint_32(h), 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < h; ++y)
        png_write_row(png, rgba.data() + size_t(y) * size_t(w) * 4);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return true;
}

inline bool ReadPng(const std::string& path, std::vector<uint8_t>& rgba, int& w, int& h) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return false;
    image.format = PNG_FORMAT_RGBA;
    w = int(image.width);
    h = int(image.height);
    rgba.assign(PNG_IMAGE_SIZE(image), 0);
    bool ok = png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr) != 0;
    png_image_free(&image);
    return ok;
}

// Compares rows-top-first RGBA pixels with golden/<name>.png. The first run (no file yet) writes the file and
// passes; look at it once. Afterwards at most 0.5% of the pixels may differ by more than 8 in a channel.
inline void ExpectGolden(const std::string& name, const std::vector<uint8_t>& rgba, int w, int h) {
    const char* data = std::getenv("VORN_TEST_DATA");
    ASSERT_NE(data, nullptr) << "VORN_TEST_DATA is not set";
    std::string path = std::string(data) + "/golden/" + name + ".png";
    std::vector<uint8_t> golden;
    int gw = 0, gh = 0;
    if (!ReadPng(path, golden, gw, gh)) {
        ASSERT_TRUE(WritePng(path, rgba, w, h)) << "cannot write " << path;
        std::printf("wrote golden image %s: check it by eye once\n", path.c_str());
        return;
    }
    ASSERT_EQ(gw, w);
    ASSERT_EQ(gh, h);
    int off = 0;
    for (size_t i = 0; i < rgba.size(); i += 4)
        for (int c = 0; c < 4; ++c)
            if (std::abs(int(rgba[i + size_t(c)]) - int(golden[i + size_t(c)])) > 8) {
                ++off;
                break;
            }
    EXPECT_LE(off, w * h / 200) << name << ": " << off << " pixels differ from " << path;
    if (off > w * h / 200)
        WritePng(std::string("/tmp/") + name + "-actual.png", rgba, w, h);
}

} // namespace VornTest

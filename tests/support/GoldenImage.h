#pragma once
// Golden-image comparison of the rendering tests: rows-top-first RGBA pixels against <VORN_TEST_DATA>/golden/
// <name>.png. A missing golden fails; VORN_UPDATE_GOLDEN=1 writes it (look at it once before committing). Header
// only; the test program links libpng (through vorn_graphics). One thread at a time.

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace VornTest {

// Reads any PNG as RGBA rows, top first.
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

// Writes RGBA rows, top first, as an RGBA PNG.
inline bool WritePng(const std::string& path, const std::vector<uint8_t>& rgba, int w, int h) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(w);
    image.height = png_uint_32(h);
    image.format = PNG_FORMAT_RGBA;
    return png_image_write_to_file(&image, path.c_str(), 0, rgba.data(), 0, nullptr) != 0;
}

// At most one pixel in offDivisor (by default 1 in 200: 0.5%) may differ by more than 8 in a channel. A failing
// run leaves its image in /tmp/<name>-actual.png.
inline void ExpectGolden(const std::string& name, const std::vector<uint8_t>& rgba, int w, int h,
                         int offDivisor = 200) {
    const char* data = std::getenv("VORN_TEST_DATA");
    ASSERT_NE(data, nullptr) << "VORN_TEST_DATA is not set";
    std::string path = std::string(data) + "/golden/" + name + ".png";
    const char* update = std::getenv("VORN_UPDATE_GOLDEN");
    if (update && std::string(update) == "1") {
        ASSERT_TRUE(WritePng(path, rgba, w, h)) << "cannot write " << path;
        std::printf("wrote golden image %s: look at it before committing\n", path.c_str());
        return;
    }
    std::vector<uint8_t> golden;
    int gw = 0, gh = 0;
    if (!ReadPng(path, golden, gw, gh)) {
        WritePng("/tmp/" + name + "-actual.png", rgba, w, h);
        FAIL() << "golden image " << path << " is missing (run with VORN_UPDATE_GOLDEN=1 to write it; this run's "
               << "image is /tmp/" << name << "-actual.png)";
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
    if (off > w * h / offDivisor)
        WritePng("/tmp/" + name + "-actual.png", rgba, w, h);
    EXPECT_LE(off, w * h / offDivisor) << name << ": " << off << " pixels differ from " << path << " (this run: /tmp/"
                                << name << "-actual.png)";
}

// A part of a picture, in pixels from its top left corner.
struct GoldenPart {
    int x = 0, y = 0, w = 0, h = 0;
};

// Only the given parts of the picture against its golden image, each with the tolerance of ExpectGolden (colour
// channels only), for a screen whose other parts change from run to run (the world behind a menu). The golden
// file holds the whole picture, for a person to look at; VORN_UPDATE_GOLDEN=1 writes it whole. Parts are clipped
// to the picture; there must be at least one.
inline void ExpectGoldenWithin(const std::string& name, const std::vector<uint8_t>& rgba, int w, int h,
                               const std::vector<GoldenPart>& parts) {
    const char* update = std::getenv("VORN_UPDATE_GOLDEN");
    if (update && std::string(update) == "1") {
        ExpectGolden(name, rgba, w, h);
        return;
    }
    const char* data = std::getenv("VORN_TEST_DATA");
    ASSERT_NE(data, nullptr) << "VORN_TEST_DATA is not set";
    std::vector<uint8_t> golden;
    int gw = 0, gh = 0;
    const std::string actual = "/tmp/" + name + "-actual.png";
    if (!ReadPng(std::string(data) + "/golden/" + name + ".png", golden, gw, gh)) {
        WritePng(actual, rgba, w, h);
        FAIL() << "golden image " << name << " is missing (this run's image is " << actual << ")";
    }
    ASSERT_EQ(gw, w);
    ASSERT_EQ(gh, h);
    ASSERT_FALSE(parts.empty()) << name;
    for (const GoldenPart& part : parts) {
        int off = 0;
        for (int y = std::max(0, part.y); y < std::min(h, part.y + part.h); ++y)
            for (int x = std::max(0, part.x); x < std::min(w, part.x + part.w); ++x) {
                std::size_t i = (std::size_t(y) * std::size_t(w) + std::size_t(x)) * 4;
                for (int c = 0; c < 3; ++c)
                    if (std::abs(int(rgba[i + std::size_t(c)]) - int(golden[i + std::size_t(c)])) > 8) {
                        ++off;
                        break;
                    }
            }
        if (off > part.w * part.h / 200)
            WritePng(actual, rgba, w, h);
        EXPECT_LE(off, part.w * part.h / 200) << name << ": " << off << " pixels differ in " << part.x << ","
                                              << part.y << " " << part.w << "x" << part.h << " (this run: " << actual
                                              << ")";
    }
}

} // namespace VornTest

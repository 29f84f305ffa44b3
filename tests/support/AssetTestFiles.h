#pragma once
// Fixture files of the asset tests (asset dictionary, atlases, fonts, animations): a temporary folder mounted as
// the whole virtual file system, text files and PNG images written by the tests themselves. Header only; the
// test program links libpng (through vorn_graphics).

#include "engine/base/Console.h"
#include "engine/vfs/HostFolderMount.h"
#include "engine/vfs/Vfs.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace VornTest {

// RGBA of one pixel.
struct Rgba {
    uint8_t r, g, b, a;
};

// Writes a PNG: colour type by channels (1 grey, 3 RGB, 4 RGBA); pixel(x, y) gives its colour (grey uses r).
inline bool WritePng(const std::string& path, int w, int h, int channels, const std::function<Rgba(int, int)>& pixel) {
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
    int type = channels == 1 ? PNG_COLOR_TYPE_GRAY : channels == 3 ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGBA;
    png_set_IHDR(png, info, png_uint_32(w), png_uint_32(h), 8, type, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<uint8_t> row(size_t(w) * size_t(channels));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            Rgba c = pixel(x, y);
            uint8_t all[4] = {c.r, c.g, c.b, c.a};
            for (int k = 0; k < channels; ++k)
                row[size_t(x * channels + k)] = all[k];
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fclose(f) == 0;
}

// Catches the console's lines while it lives.
class ConsoleCapture {
public:
    ConsoleCapture() {
        Vorn::SetConsoleSink([](const char* line, void* user) { static_cast<ConsoleCapture*>(user)->lines.push_back(line); },
                             this);
    }
    ~ConsoleCapture() { Vorn::SetConsoleSink(nullptr, nullptr); }
    bool Contains(const std::string& text) const {
        for (const std::string& line : lines)
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    }
    std::string All() const {
        std::string all;
        for (const std::string& line : lines)
            all += line + "\n";
        return all;
    }
    std::vector<std::string> lines;
};

// A fresh temporary folder, mounted as the whole virtual file system for the life of the fixture.
class AssetFiles {
public:
    AssetFiles() {
        char pattern[] = "/tmp/vorn-assets-XXXXXX";
        if (mkdtemp(pattern))
            dir = std::string(pattern) + "/";
        Vorn::VfsInit();
        Vorn::Mount(new Vorn::HostFolderMount(dir));
    }
    ~AssetFiles() {
        Vorn::VfsShutdown();
        if (!dir.empty())
            std::system(("rm -rf '" + dir + "'").c_str());
    }
    AssetFiles(const AssetFiles&) = delete;
    AssetFiles& operator=(const AssetFiles&) = delete;

    bool Valid() const { return !dir.empty(); }
    std::string Path(const std::string& name) const { return dir + name; }
    void Write(const std::string& name, const std::string& text) const {
        std::ofstream out(Path(name), std::ios::binary);
        out << text;
    }
    void Remove(const std::string& name) const { std::remove(Path(name).c_str()); }
    // An RGB image whose pixel (x, y) is (x, y, blue).
    void Png(const std::string& name, int w, int h, uint8_t blue = 7) const {
        WritePng(Path(name), w, h, 3, [blue](int x, int y) { return Rgba{uint8_t(x), uint8_t(y), blue, 255}; });
    }
    void Png(const std::string& name, int w, int h, int channels, const std::function<Rgba(int, int)>& pixel) const {
        WritePng(Path(name), w, h, channels, pixel);
    }

    std::string dir;
};

} // namespace VornTest

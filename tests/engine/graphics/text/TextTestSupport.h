#pragma once
// Shared pieces of the text tests: bitmap fonts built in memory (glyph rectangles laid out on a small sheet,
// no files), a readable 5 x 7 pixel font for rendered paragraphs, a console capture, and draw-list helpers.

#include "engine/base/Console.h"
#include "engine/graphics/atlas/ImageAssets.h"
#include "engine/graphics/pixeldata/MemPixelData.h"
#include "engine/graphics/surface/Surface.h"
#include "engine/graphics/text/DrawBit.h"
#include "engine/graphics/text/FontEx.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace VornTest {

// Collects console lines while it lives (and keeps them off standard error).
class ConsoleCapture {
public:
    ConsoleCapture() { Vorn::SetConsoleSink(&Sink, this); }
    ~ConsoleCapture() { Vorn::SetConsoleSink(nullptr, nullptr); }
    bool Contains(const char* part) const {
        for (const std::string& line : lines)
            if (line.find(part) != std::string::npos)
                return true;
        return false;
    }
    std::vector<std::string> lines;

private:
    static void Sink(const char* line, void* user) { static_cast<ConsoleCapture*>(user)->lines.push_back(line); }
};

// A font made in memory: glyph rectangles of the given widths and one height, laid out left to right on an A8
// (or RGBA8888) sheet whose pixels come from `paint` (default: the glyph's whole rectangle opaque). The font's
// constructor is given names that do not exist; a dictionary stand-in answers the sheet request with nothing,
// and the test fills the glyphs, kerning and sheet itself.
class FontBuilder {
public:
    explicit FontBuilder(int height) : height(height) {}

    FontBuilder& Glyph(unsigned code, int width) {
        widths[code] = width;
        return *this;
    }
    FontBuilder& Glyphs(unsigned first, unsigned last, int width) {
        for (unsigned c = first; c <= last; ++c)
            widths[c] = width;
        return *this;
    }
    FontBuilder& Kerning(unsigned left, unsigned right, int distance) {
        pairs[{left, right}] = distance;
        return *this;
    }
    FontBuilder& DefaultKerning(int distance) {
        defaultKerning = distance;
        return *this;
    }
    // paint(code, x, y) -> alpha of the glyph's pixel (x, y) (x below its width, y below the height).
    FontBuilder& Paint(uint8_t (*p)(unsigned code, int x, int y)) {
        paint = p;
        return *this;
    }
    // An RGBA8888 sheet of the given colour instead of an A8 sheet.
    FontBuilder& Rgba(uint8_t r, uint8_t g, uint8_t b) {
        rgba = true;
        colour[0] = r;
        colour[1] = g;
        colour[2] = b;
        return *this;
    }

    Vorn::SmartPtr<Vorn::FontEx> Build() const {
        Vorn::SetImageAssetGetter(&NoImage);
        Vorn::SmartPtr<Vorn::FontEx> font;
        {
            ConsoleCapture quiet; // the stand-in names produce "not found" lines
            font = new Vorn::FontEx("test-font-in-memory.xml", "test-font-in-memory.@linear");
        }
        Vorn::SetImageAssetGetter(nullptr);
        int x = 0;
        for (const auto& [code, w] : widths) {
            font->glyphs[code] = Vorn::Rect{x, 0, w, height};
            x += w;
        }
        font->kerning.insert(pairs.begin(), pairs.end());
        font->defaultKerning = defaultKerning;
        int sheetWidth = x > 0 ? x : 1;
        Vorn::SmartPtr<Vorn::MemPixelData> image =
            new Vorn::MemPixelData(sheetWidth, height > 0 ? height : 1, rgba ? Vorn::PF_RGBA8888 : Vorn::PF_A8);
        std::memset(image->GetData(), 0, size_t(image->pitch) * size_t(image->height));
        for (const auto& [code, rect] : font->glyphs)
            for (int y = 0; y < rect.h; ++y)
                for (int gx = 0; gx < rect.w; ++gx) {
                    uint8_t a = paint ? paint(code, gx, y) : 255;
                    uint8_t* p = image->GetData() + y * image->pitch + (rect.x + gx) * (rgba ? 4 : 1);
                    if (rgba) {
                        p[0] = colour[2];
                        p[1] = colour[1];
                        p[2] = colour[0];
                        p[3] = a;
                    } else {
                        p[0] = a;
                    }
                }
        font->sheet = new Vorn::Surface(image.Get());
        return font;
    }

private:
    static bool NoImage(const Vorn::NarrowString&, Vorn::SmartPtr<Vorn::Surface>& out) {
        out = nullptr;
        return true;
    }

    int height;
    std::map<unsigned, int> widths;
    std::map<std::pair<unsigned, unsigned>, int> pairs;
    int defaultKerning = 0;
    uint8_t (*paint)(unsigned, int, int) = nullptr;
    bool rgba = false;
    uint8_t colour[3] = {255, 255, 255};
};

// The usual layout font: every character from 32 to 126 (and tab, line feed, carriage return, U+FFFD) 10 pixels
// wide and 20 high, no kerning; CJK ideographs U+4E00 to U+4E0F 20 pixels wide.
inline Vorn::SmartPtr<Vorn::FontEx> TenPixelFont(int height = 20) {
    return FontBuilder(height)
        .Glyph(9, 10).Glyph(10, 10).Glyph(13, 10)
        .Glyphs(32, 126, 10)
        .Glyphs(0x4E00, 0x4E0F, 20)
        .Glyph(0xFFFD, 10)
        .Build();
}

// A draw list as text, "x,y:c" per record, where c is found by the glyph's rectangle in font ('_' a space, '|' a
// line feed, '#' any other code outside ASCII, '?' no glyph of font); the end marker ends the text. For
// readable golden lists.
inline std::string Describe(const Vorn::Text::DrawBit* list, const Vorn::FontEx* font) {
    std::string out;
    for (const Vorn::Text::DrawBit* b = list; b && b->sheet; ++b) {
        char code = '?';
        for (const auto& [c, r] : font->glyphs)
            if (r == b->source) {
                code = c == 32 ? '_' : c > 32 && c < 127 ? char(c) : c == 10 ? '|' : '#';
                break;
            }
        out += std::to_string(b->x) + "," + std::to_string(b->y) + ":" + code + " ";
    }
    if (!out.empty())
        out.pop_back();
    return out;
}

// The characters of a draw list in order (as Describe's codes), for quick checks of what was drawn.
inline std::string Glyphs(const Vorn::Text::DrawBit* list, const Vorn::FontEx* font) {
    std::string out;
    for (const Vorn::Text::DrawBit* b = list; b && b->sheet; ++b) {
        char code = '?';
        for (const auto& [c, r] : font->glyphs)
            if (r == b->source) {
                code = c == 32 ? '_' : c > 32 && c < 127 ? char(c) : c == 10 ? '|' : '#';
                break;
            }
        out += code;
    }
    return out;
}

// Owns a draw list for the length of a test.
struct ListHolder {
    explicit ListHolder(Vorn::Text::DrawBit* l) : list(l) {}
    ~ListHolder() { delete[] list; }
    ListHolder(const ListHolder&) = delete;
    ListHolder& operator=(const ListHolder&) = delete;
    Vorn::Text::DrawBit* list;
    const Vorn::Text::DrawBit& operator[](int i) const { return list[i]; }
};

} // namespace VornTest

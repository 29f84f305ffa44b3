#include "engine/graphics/pixeldata/MemPixelData.h"

#include "engine/base/Console.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>

namespace Vorn {

namespace {

// Larger images than this are refused: far beyond any texture size, and width x height x 4 stays in range.
constexpr int64_t kMaxPixels = int64_t(1) << 28;
// The largest texture side (as the texture conversion's); padded sizes stay within 16384 x 16384 x 4 bytes.
constexpr int kMaxTextureSide = 16384;

int NextPowerOfTwo(int v) {
    int p = 1;
    while (p < v)
        p <<= 1;
    return p;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return 0; // lower-case letters and everything else count 0, as the picture format has always read them
}

uint8_t HexByte(const char* word, size_t length, size_t at) {
    int high = at < length ? HexDigit(word[at]) : 0;
    int low = at + 1 < length ? HexDigit(word[at + 1]) : 0;
    return uint8_t(high * 16 + low);
}

} // namespace

void MemPixelData::Allocate(int w, int h, int f) {
    kind = KIND_MEMORY;
    format = f;
    if (w < 0 || h < 0 || int64_t(w) * int64_t(h) > kMaxPixels) {
        ConsolePrint("MemPixelData: refused image size %i x %i", w, h);
        w = 0;
        h = 0;
    }
    width = w;
    height = h;
    pitch = w * BytesPerPixel(f);
    size_t bytes = size_t(pitch) * size_t(h);
    // Room for the power-of-two texture (sides up to a texture's largest), so its conversion can work in place.
    if (bytes > 0 && w <= kMaxTextureSide && h <= kMaxTextureSide)
        bytes = size_t(NextPowerOfTwo(w)) * size_t(NextPowerOfTwo(h)) * size_t(BytesPerPixel(f));
    capacity = bytes > 0 ? bytes : 1;
    data = new uint8_t[capacity];
}

uint8_t* MemPixelData::TakeData() {
    uint8_t* taken = data;
    data = nullptr;
    capacity = 0;
    return taken;
}

MemPixelData::MemPixelData(int w, int h, PixelFormat f) { Allocate(w, h, f); }

MemPixelData::MemPixelData(PixelData* source) {
    if (!source) {
        Allocate(0, 0, PF_RGBA8888);
        return;
    }
    Allocate(source->width, source->height, source->format);
    // Keep the source's own pitch when it is a sane flat layout; copy only what both sides hold.
    const uint8_t* from = static_cast<const PixelData*>(source)->GetData();
    size_t bytes = size_t(pitch) * size_t(height);
    if (source->pitch == pitch && from && bytes > 0)
        std::memcpy(data, from, bytes);
    else if (bytes > 0)
        std::memset(data, 0, bytes);
}

MemPixelData::MemPixelData(const char** lines) {
    int w = 0, h = 0, colours = 0, cpp = 0;
    if (!lines || !lines[0] || std::sscanf(lines[0], "%i %i %i %i", &w, &h, &colours, &cpp) != 4 || cpp < 1 ||
        colours < 0 || w < 0 || h < 0) {
        ConsolePrint("MemPixelData: unreadable text picture header");
        Allocate(0, 0, PF_RGB888);
        return;
    }
    Allocate(w, h, PF_RGB888);
    w = width;
    h = height;
    std::memset(data, 0, size_t(pitch) * size_t(h));

    // Colour lines: key, separator, then "c #RRGGBB". A repeated key takes the later colour.
    std::map<std::string, uint32_t> palette;
    int line = 1;
    for (int k = 0; k < colours; ++k, ++line) {
        const char* text = lines[line];
        if (!text) {
            ConsolePrint("MemPixelData: text picture ends inside its colours");
            return;
        }
        size_t length = std::strlen(text);
        if (length < size_t(cpp)) {
            ConsolePrint("MemPixelData: short colour line %i", line);
            continue;
        }
        std::string key(text, size_t(cpp));
        const char* rest = length > size_t(cpp) ? text + cpp + 1 : text + length;
        char type = 0;
        char word[64] = {};
        uint32_t rgb = 0;
        if (std::sscanf(rest, "%c %63s", &type, word) == 2) {
            size_t n = std::strlen(word);
            rgb = uint32_t(HexByte(word, n, 1)) << 16 | uint32_t(HexByte(word, n, 3)) << 8 | HexByte(word, n, 5);
        }
        palette[key] = rgb;
    }

    for (int y = 0; y < h; ++y) {
        const char* text = lines[line + y];
        if (!text) {
            ConsolePrint("MemPixelData: text picture has only %i of %i rows", y, h);
            return;
        }
        size_t length = std::strlen(text);
        uint8_t* out = data + size_t(y) * size_t(pitch);
        for (int x = 0; x < w; ++x, out += 3) {
            size_t at = size_t(x) * size_t(cpp);
            if (at + size_t(cpp) > length)
                break; // short line: the rest stays black
            auto found = palette.find(std::string(text + at, size_t(cpp)));
            if (found == palette.end())
                continue;
            out[0] = uint8_t(found->second);
            out[1] = uint8_t(found->second >> 8);
            out[2] = uint8_t(found->second >> 16);
        }
    }
}

MemPixelData::~MemPixelData() { delete[] data; }

void MemPixelData::ReleaseData() {
    delete[] data;
    data = nullptr;
    capacity = 0;
}

} // namespace Vorn

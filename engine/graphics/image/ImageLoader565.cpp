/*
 * Reads raw 16-bit images row by row: ReadHeader takes the size and leaves the file at the first
 * pixel, then LoadRows calls ReadLine once per row.
 */
#include "engine/graphics/image/ImageLoader565.h"

#include "engine/base/Console.h"
#include "engine/graphics/pixeldata/MemPixelData.h"

#include <cstring>

namespace Vorn {

VORN_REGISTER_IMAGE_LOADER(5, "C565", ImageLoader565);

bool ImageLoader565::Probe(File* file) {
    uint8_t magic[4];
    return file && ReadExactly(file, magic, 4) && std::memcmp(magic, "C565", 4) == 0;
}

bool ImageLoader565::ReadHeader() {
    uint8_t header[12];
    if (!ReadExactly(file.Get(), header, 12)) {
        ConsolePrint("C565 image: short header");
        return false;
    }
    // Sizes of 2^31 and above turn negative in the cast and are refused by CheckSize.
    width = int32_t(ReadLE32(header + 4));
    height = int32_t(ReadLE32(header + 8));
    if (!CheckSize(width, height, "C565"))
        return false;
    // The pixels must all be there: a truncated file is refused instead of showing undefined memory.
    const int64_t need = 12 + int64_t(width) * height * 2;
    const int length = file->Length();
    // For 100 x 50 need is 12 + 10000 = 10012 bytes, counted from the start of the file. A
    // negative length skips this test, and a short file then fails in ReadLine.
    if (length >= 0 && need > length) {
        ConsolePrint("C565 image: %i x %i needs %lld bytes, the file has %i", width, height, (long long)need, length);
        return false;
    }
    return true;
}

bool ImageLoader565::ReadLine(uint8_t* row) {
    if (!ReadExactly(file.Get(), row, width * 2))
        return false;
#if __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    // The file is little-endian: pure red is stored as 00 F8 and must become F8 00 to read as the
    // word 0xF800 here.
    for (int i = 0; i < width; ++i)
        std::swap(row[2 * i], row[2 * i + 1]);
#endif
    return true;
}

PixelData* ImageLoader565::LoadPixelData() {
    PixelData* pixels = LoadRows();
    if (!pixels)
        ConsolePrint("C565 image: damaged or short file");
    return pixels;
}

} // namespace Vorn

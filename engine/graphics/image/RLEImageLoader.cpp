#include "engine/graphics/image/RLEImageLoader.h"

#include "engine/base/Console.h"
#include "engine/graphics/pixeldata/PixelDataRLE.h"
#include "engine/graphics/pixeldata/RLEDecoder.h"

#include <cstring>
#include <vector>

namespace Vorn {

VORN_REGISTER_IMAGE_LOADER(4, "CRLE", RLEImageLoader);

bool RLEImageLoader::Probe(File* file) {
    uint8_t magic[4];
    return file && ReadExactly(file, magic, 4) && std::memcmp(magic, "CRLE", 4) == 0;
}

PixelData* RLEImageLoader::LoadPixelData() {
    uint8_t header[16];
    if (!ReadExactly(file.Get(), header, 16)) {
        ConsolePrint("CRLE image: short header");
        return nullptr;
    }
    const int32_t width = int32_t(ReadLE32(header + 4));
    const int32_t height = int32_t(ReadLE32(header + 8));
    const int32_t size = int32_t(ReadLE32(header + 12));
    if (!CheckSize(width, height, "CRLE"))
        return nullptr;
    // Each row needs at least its 3-byte header and one 3-byte run; a row of 65535 pixels in literals is the most.
    const int64_t smallest = int64_t(height) * 6;
    const int64_t largest = int64_t(height) * (3 + 65535);
    const int length = file->Length();
    if (size < smallest || size > largest || (length >= 0 && int64_t(size) > int64_t(length) - 16)) {
        ConsolePrint("CRLE image: data size %i does not fit a %i x %i image in a file of %i bytes", size, width,
                     height, length);
        return nullptr;
    }
    std::vector<uint8_t> data(static_cast<size_t>(size));
    if (!ReadExactly(file.Get(), data.data(), size)) {
        ConsolePrint("CRLE image: short data");
        return nullptr;
    }
    // Decode every row once: runs that overrun or fall short of the width, bad tags and bad lengths are refused
    // here, so the texture conversion later only ever sees sound rows.
    std::vector<uint8_t> row(size_t(width) * 4);
    RLEDecoder decoder(data.data(), data.size());
    for (int y = 0; y < height; ++y) {
        if (!decoder.DecodeRow(row.data(), width)) {
            ConsolePrint("CRLE image: row %i is damaged", y);
            return nullptr;
        }
    }
    return new PixelDataRLE(width, height, size, data.data());
}

} // namespace Vorn

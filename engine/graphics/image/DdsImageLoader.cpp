/*
 * Reads a DDS file into pixel data. LoadPixelData first runs ReadHeader, which fills the size and
 * format fields and leaves the file at the first block; everything after depends on both. The
 * blocks then go unchanged into a GPU texture or through DxtDecoder into plain pixels.
 */
#include "engine/graphics/image/DdsImageLoader.h"

#include "engine/base/Console.h"
#include "engine/graphics/image/CompressedUpload.h"
#include "engine/graphics/image/DxtDecoder.h"
#include "engine/graphics/pixeldata/MemPixelData.h"

#include <memory>
#include <cstring>
#include <vector>

namespace Vorn {

VORN_REGISTER_IMAGE_LOADER(6, "DDS", DdsImageLoader);

// Moves the file on by four bytes, while ReadHeader counts its offsets from the magic, so the file
// must be at its start again before loading.
bool DdsImageLoader::Probe(File* file) {
    uint8_t magic[4];
    return file && ReadExactly(file, magic, 4) && std::memcmp(magic, "DDS ", 4) == 0;
}

bool DdsImageLoader::ReadHeader() {
    uint8_t header[128];
    if (!ReadExactly(file.Get(), header, 128)) {
        ConsolePrint("DDS image: short header");
        return false;
    }
    height = int32_t(ReadLE32(header + 12));
    width = int32_t(ReadLE32(header + 16));
    if (!CheckSize(width, height, "DDS"))
        return false;
    const uint8_t* fourCC = header + 84;
    int kind = 0; // 1 BC1, 2 BC2, 3 BC3
    if (std::memcmp(fourCC, "DXT1", 4) == 0) {
        kind = 1;
    } else if (std::memcmp(fourCC, "DXT3", 4) == 0) {
        kind = 2;
    } else if (std::memcmp(fourCC, "DXT5", 4) == 0) {
        kind = 3;
    } else if (std::memcmp(fourCC, "DX10", 4) == 0) {
        // The extension lies between the header and the blocks. Only its first word is used, but
        // all 20 bytes must be read to reach the block data.
        uint8_t extension[20];
        if (!ReadExactly(file.Get(), extension, 20)) {
            ConsolePrint("DDS image: short DX10 header");
            return false;
        }
        const uint32_t dxgi = ReadLE32(extension);
        if (dxgi >= 70 && dxgi <= 72)
            kind = 1;
        else if (dxgi >= 73 && dxgi <= 75)
            kind = 2;
        else if (dxgi >= 76 && dxgi <= 78)
            kind = 3;
        else {
            ConsolePrint("DDS image: DXGI format %u is not read (only BC1, BC2 and BC3)", dxgi);
            return false;
        }
    } else {
        ConsolePrint("DDS image: pixel format \"%.4s\" is not read (only DXT1, DXT3, DXT5 and DX10)",
                     reinterpret_cast<const char*>(fourCC));
        return false;
    }
    // BC2 has no pixel format of its own here: format stays PF_NONE and this flag alone marks it,
    // so code that picks a decoder must look at both.
    dxt3 = kind == 2;
    format = kind == 1 ? PF_DXT1 : kind == 3 ? PF_DXT5 : PF_NONE;
    // Blocks cover the image whole: sides that are not a multiple of 4 end in partial blocks.
    dataSize = int32_t(DxtDecoder::DataSize(width, height, kind == 1 ? 8 : 16));
    // Done last, when the file stands at the first block, and before a buffer of dataSize is
    // allocated from the header's numbers. Extra bytes, such as smaller mipmap levels, are
    // accepted.
    return FileHolds(file.Get(), dataSize, "DDS");
}

PixelData* DdsImageLoader::LoadPixelData() {
    if (!ReadHeader())
        return nullptr;
    // Nothing of the blocks has been read yet, so either path starts at the first one. DXT1 blocks
    // take 8 bytes, DXT5 blocks 16.
    if (!dxt3 && UseGpuDxt())
        return ReadBlockTexture(file.Get(), width, height, PixelFormat(format), format == PF_DXT1 ? 8 : 16, "DDS");
    std::vector<uint8_t> blocks(static_cast<size_t>(dataSize));
    if (!ReadExactly(file.Get(), blocks.data(), dataSize)) {
        ConsolePrint("DDS image: short block data");
        return nullptr;
    }
    // RGB565 has no alpha, so a transparent DXT1 pixel comes out black on this path.
    std::unique_ptr<MemPixelData> pixels(new MemPixelData(width, height, format == PF_DXT1 ? PF_RGB565 : PF_RGBA8888));
    if (!pixels->GetData())
        return nullptr;
    if (format == PF_DXT1)
        DxtDecoder::DecodeDXT1(blocks.data(), width, height, reinterpret_cast<uint16_t*>(pixels->GetData()));
    else if (dxt3)
        DxtDecoder::DecodeDXT3(blocks.data(), width, height, pixels->GetData());
    else
        DxtDecoder::DecodeDXT5(blocks.data(), width, height, pixels->GetData());
    return pixels.release();
}

} // namespace Vorn

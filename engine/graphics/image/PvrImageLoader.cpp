/*
 * Loads the first level of a PVRTC texture, either as blocks for the GPU or as pixels decoded in
 * software. Both paths share the header, size and length checks, then read the blocks and step
 * over the smaller levels, which leaves the file behind the whole texture for a caller that reads
 * on.
 */
#include "engine/graphics/image/PvrImageLoader.h"

#include "engine/base/Console.h"
#include "engine/graphics/image/CompressedUpload.h"
#include "engine/graphics/image/PvrHeader.h"
#include "engine/graphics/image/PvrtcDecoder.h"
#include "engine/graphics/pixeldata/MemPixelData.h"

#include <memory>
#include <cstring>
#include <vector>

namespace Vorn {

VORN_REGISTER_IMAGE_LOADER(7, "PVR", PvrImageLoader);

namespace {
// Plain functions with the bit count fixed, because SkipOtherLevels takes a pointer to a function
// of width and height only.
int64_t Level2(int w, int h) { return int64_t(PvrtcDecoder::DataSize(w, h, 2)); }
int64_t Level4(int w, int h) { return int64_t(PvrtcDecoder::DataSize(w, h, 4)); }
} // namespace

bool PvrImageLoader::Probe(File* file) { return PvrHeader::Probe(file, PvrHeader::PVRTC); }

PixelData* PvrImageLoader::LoadPixelData() {
    PvrHeader header;
    const int start = file ? file->Tell() : -1;
    if (!file || !header.Read(file.Get(), true) || header.content != PvrHeader::PVRTC) {
        ConsolePrint("PVR image: no PVRTC header at offset %i (or a byte order this engine does not read)", start);
        return nullptr;
    }
    if (header.format == PF_NONE) {
        ConsolePrint("PVR image: unsupported bits per pixel");
        return nullptr;
    }
    width = header.width;
    height = header.height;
    format = header.format;
    if (!CheckSize(width, height, "PVR"))
        return nullptr;
    // A power of two shares no bit with the number below it: 8 & 7 is 0, while 12 & 11 is 8.
    if ((width & (width - 1)) != 0 || (height & (height - 1)) != 0) {
        ConsolePrint("PVR image: PVRTC needs power-of-two sides, not %i x %i", width, height);
        return nullptr;
    }
    // Only the four PVRTC formats get this far, so whatever is not a 2-bit one has 4 bits.
    const int bpp = (format == PF_PVRTC2_RGB || format == PF_PVRTC2_RGBA) ? 2 : 4;
    // The first level only; the header's own size counts every mipmap level and says nothing about the first.
    dataSize = int32_t(PvrtcDecoder::DataSize(width, height, bpp));
    if (!FileHolds(file.Get(), dataSize, "PVR"))
        return nullptr;
    if (UseGpuPvrtc()) {
        std::unique_ptr<PixelDataGL> texture(new PixelDataGL(width, height, PixelFormat(format)));
        // The buffer size is compared before the read, which could otherwise write past its end.
        if (!texture->GetData() || texture->upload->size < dataSize ||
            !ReadExactly(file.Get(), texture->GetData(), dataSize) ||
            !header.SkipOtherLevels(file.Get(), dataSize, bpp == 2 ? &Level2 : &Level4)) {
            ConsolePrint("PVR image: short data");
            return nullptr;
        }
        return texture.release();
    }
    std::vector<uint8_t> data(static_cast<size_t>(dataSize));
    if (!ReadExactly(file.Get(), data.data(), dataSize) ||
        !header.SkipOtherLevels(file.Get(), dataSize, bpp == 2 ? &Level2 : &Level4)) {
        ConsolePrint("PVR image: short data");
        return nullptr;
    }
    // The result is PF_RGBA8888 here, while the format member keeps the block format from the
    // header.
    std::unique_ptr<MemPixelData> pixels(new MemPixelData(width, height, PF_RGBA8888));
    if (!pixels->GetData())
        return nullptr;
    PvrtcDecoder::Decode(data.data(), width, height, bpp, pixels->GetData());
    return pixels.release();
}

} // namespace Vorn

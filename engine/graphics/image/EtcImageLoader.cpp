/*
 * Loads an ETC1 image in stages that each can refuse it: header, plausible size, enough bytes in
 * the file. Only then are the blocks read, either into a texture object as they are or into a
 * temporary buffer that Etc1Decoder turns into memory pixels. Both routes also have the header
 * skip the other levels, and a failure there discards the image.
 */
#include "engine/graphics/image/EtcImageLoader.h"

#include "engine/base/Console.h"
#include "engine/graphics/image/CompressedUpload.h"
#include "engine/graphics/image/Etc1Decoder.h"
#include "engine/graphics/image/PvrHeader.h"
#include "engine/graphics/pixeldata/MemPixelData.h"

#include <memory>
#include <vector>

namespace Vorn {

VORN_REGISTER_IMAGE_LOADER(8, "ETC", EtcImageLoader);

namespace {
int64_t LevelSize(int w, int h) { return int64_t(Etc1Decoder::DataSize(w, h)); }
} // namespace

bool EtcImageLoader::Probe(File* file) { return PvrHeader::Probe(file, PvrHeader::ETC1); }

PixelData* EtcImageLoader::LoadPixelData() {
    PvrHeader header;
    const int start = file ? file->Tell() : -1;
    if (!file || !header.Read(file.Get(), true) || header.content != PvrHeader::ETC1) {
        ConsolePrint("ETC image: no ETC1 header at offset %i", start);
        return nullptr;
    }
    width = header.width;
    height = header.height;
    if (!CheckSize(width, height, "ETC"))
        return nullptr;
    // CheckSize has to come first: its pixel limit keeps this size, half a byte per pixel, within
    // int32.
    dataSize = int32_t(Etc1Decoder::DataSize(width, height));
    if (!FileHolds(file.Get(), dataSize, "ETC"))
        return nullptr;
    if (UseGpuEtc()) {
        std::unique_ptr<PixelDataGL> texture(ReadBlockTexture(file.Get(), width, height, PF_ETC1, 8, "ETC"));
        // The unique_ptr still owns the texture here, so a failed skip frees it; release hands it
        // to the caller.
        if (!texture || !header.SkipOtherLevels(file.Get(), dataSize, &LevelSize))
            return nullptr;
        return texture.release();
    }
    std::vector<uint8_t> blocks(static_cast<size_t>(dataSize));
    if (!ReadExactly(file.Get(), blocks.data(), dataSize) || !header.SkipOtherLevels(file.Get(), dataSize, &LevelSize)) {
        ConsolePrint("ETC image: short data");
        return nullptr;
    }
    std::unique_ptr<MemPixelData> pixels(new MemPixelData(width, height, PF_RGB888));
    if (!pixels->GetData())
        return nullptr;
    Etc1Decoder::Decode(blocks.data(), width, height, pixels->GetData(), 3);
    return pixels.release();
}

} // namespace Vorn

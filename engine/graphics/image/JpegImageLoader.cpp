/*
 * Decodes a JPEG held whole in memory: ReadHeader loads the bytes and starts the decoder, after
 * which ReadLine hands out one row per call.
 */
#include "engine/graphics/image/JpegImageLoader.h"

#include "engine/base/Console.h"

namespace Vorn {

VORN_REGISTER_IMAGE_LOADER(2, "JPEG", JpegImageLoader);

bool JpegImageLoader::Probe(File* file) {
    uint8_t magic[4];
    return file && ReadExactly(file, magic, 4) && magic[0] == 0xFF && magic[1] == 0xD8 && magic[2] == 0xFF &&
           magic[3] == 0xE0;
}

bool JpegImageLoader::ReadHeader() {
    if (!compressed.Read(file.Get(), "JPEG"))
        return false;
    if (!decoder.Start(compressed.Data(), compressed.Size(), JpegDecoder::OUTPUT_NATURAL, "JPEG"))
        return false;
    width = decoder.Width();
    height = decoder.Height();
    format = decoder.Components() == 1 ? PF_A8 : PF_RGB888;
    return true;
}

bool JpegImageLoader::ReadLine(uint8_t* row) { return decoder.ReadRow(row); }

PixelData* JpegImageLoader::LoadPixelData() {
    PixelData* pixels = LoadRows();
    // The decoder goes first: its clean-up may still read the compressed bytes up to the end
    // marker, so they must outlive it.
    decoder.Destroy();
    compressed.Release();
    return pixels;
}

} // namespace Vorn

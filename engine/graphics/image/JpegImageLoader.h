#pragma once
// Vorn::JpegImageLoader: JFIF JPEG files (starting FF D8 FF E0) through libjpeg-turbo. The whole file is read into
// memory once, then decoded one scanline at a time straight into the pixel buffer: greyscale -> PF_A8, colour ->
// PF_RGB888 (B, G, R). A damaged or truncated JPEG gives null and a console line. One thread.

#include "engine/graphics/image/ImageLoader.h"
#include "engine/graphics/image/JpegDecoder.h"

#include <vector>

namespace Vorn {

class JpegImageLoader : public ImageLoader {
public:
    static bool Probe(File* file);

    PixelData* LoadPixelData() override;
    bool ReadHeader() override;
    int GetWidth() override { return width; }
    int GetHeight() override { return height; }
    PixelFormat GetFormat() override { return format; }
    bool ReadLine(uint8_t* row) override;

private:
    int width = 0;
    int height = 0;
    PixelFormat format = PF_NONE;
    JpegDecoder decoder;
    std::vector<uint8_t> compressed;
};

// The whole of a file from its current position into bytes; false (with a console line naming `what`) when it
// cannot be read or is implausibly large.
bool ReadWholeFile(File* file, std::vector<uint8_t>& bytes, const char* what);

} // namespace Vorn

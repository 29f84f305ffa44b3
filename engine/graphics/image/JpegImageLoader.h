#pragma once
// Vorn::JpegImageLoader: JFIF JPEG files (starting FF D8 FF E0) through libjpeg-turbo. The whole file is read into
// memory once, then decoded one scanline at a time straight into the pixel buffer: greyscale -> PF_A8, colour ->
// PF_RGB888 (B, G, R). A damaged or truncated JPEG gives null and a console line. One thread.

#include "engine/graphics/image/FileBytes.h"
#include "engine/graphics/image/ImageLoader.h"
#include "engine/graphics/image/JpegDecoder.h"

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
    FileBytes compressed;
};

} // namespace Vorn

#pragma once
// Vorn::ImageLoader565: "C565" files, raw RGB565 images: magic "C565", int32 width, int32 height (little-endian),
// then width x height 16-bit little-endian words (red in bits 15-11), top row first. Row-streaming; one thread.

#include "engine/graphics/image/ImageLoader.h"

namespace Vorn {

class ImageLoader565 : public ImageLoader {
public:
    static bool Probe(File* file); // the first four bytes are "C565"

    PixelData* LoadPixelData() override;
    bool ReadHeader() override;
    int GetWidth() override { return width; }
    int GetHeight() override { return height; }
    PixelFormat GetFormat() override { return PF_RGB565; }
    bool ReadLine(uint8_t* row) override;

    int32_t width = 0;
    int32_t height = 0;
};

} // namespace Vorn
